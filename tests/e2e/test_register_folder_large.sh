#!/bin/bash
# A large folder: the walk of 20,000 photos leaves the program responsive (the tray menu opens while
# it runs, and the walk goes on after); a small box counts what it finds. A walk cancelled from that
# box registers nothing.
source "$(dirname "$0")/lib.sh"
lf_setup
# 20,000 photos in 2,000 folders; and 20,000 more, one a folder, which take longer to walk.
mkdir -p "$LF_APP/big" "$LF_APP/other" &&
  (cd "$LF_APP/big" && mkdir d{0000..1999} && touch d{0000..1999}/{0..9}.jpg) &&
  (cd "$LF_APP/other" && mkdir d{00000..19999} && touch d{00000..19999}/0.jpg) || lf_fail "cannot make the trees"
# The one photo the first step shows; the walk reads no file.
convert -size 64x48 xc:red "$LF_APP/big/d0000/0.jpg" || lf_fail "cannot make the photo"
lf_csv 'C:\app\big\d0000\0.jpg'
lf_ini <<'EOF2'
[option]
int=600000
EOF2
lf_start
lf_do wait-tip 'Lumiframe【C:\app\big\d0000\0.jpg】'

# Dropped, and the tray menu asked for right behind the drop: the menu opens over the running walk,
# which holds while the menu is open (no summary comes until it closes), and goes on after it.
form=$(lf_do wait-window TForm1 --visible)
lf_do drop "$form" 'C:\app\big' --tray rdown
lf_expect_contains "$(lf_do menu)" "[ ] フォルダを登録" "tray menu during the walk"
lf_expect_eq "$(lf_do box-count)" 0 "boxes while the menu holds the walk"
lf_do menu-close
lf_expect_eq "$(LF_TIMEOUT=60 lf_do box)" "情報
19999 件の画像を登録しました。（1 件は登録済みです）" "summary"
lf_do answer ok

# A longer walk shows its box, with the count found so far. Cancelled from that box, it registers
# nothing of the other tree, and no summary ends it.
lf_do tray rdown
lf_do choose "フォルダを登録"
lf_do file-dialog --title 'さぁフォルダ登録だ！！' 'C:\app\other'
search=$(lf_do wait-window LFSearchBox --visible)
box=$(lf_do layout "$search")
lf_expect_contains "$box" " 画像を探しています... " "search box"
lf_expect_contains "$box" " キャンセル" "search box"
lf_do click キャンセル
lf_do wait-gone "$search"
lf_expect_eq "$(lf_do box-count)" 0 "boxes after the cancel"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
list=$(lf_read_cp932 "$LF_APP/Lumiframe.csv")
lf_expect_eq "$(wc -l <<<"$list")" 20000 "entries"
lf_expect_eq "$(sed -n '2p;10p;11p;$p' <<<"$list")" 'C:\app\big\d0000\1.jpg
C:\app\big\d0000\9.jpg
C:\app\big\d0001\0.jpg
C:\app\big\d1999\9.jpg' "order of the entries"
lf_pass
