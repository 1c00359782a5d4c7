#!/bin/bash
# On a Western Windows (code page 1252, LANG=en_US.UTF-8 under Wine) the program's Japanese texts read
# as on a Japanese one: the menu, the options window, the version box, and a missing-file box that
# names a path with "é" (0xE9 in code page 1252, a lead byte in Shift-JIS), and an error box naming
# one. The list file keeps its bytes.
source "$(dirname "$0")/lib.sh"
locale -a | grep -qi '^en_US\.utf-\?8$' || lf_fail "the en_US.UTF-8 locale is missing (scripts/bootstrap makes it)"
lf_setup
mkdir -p "$LF_APP/café"
convert -size 60x40 xc:green "$LF_APP/a.jpg" && cp "$LF_APP/a.jpg" "$LF_APP/café/held.jpg" ||
  lf_fail "cannot make the photos"
csv=$LF_APP/Lumiframe.csv
printf 'C:\\app\\caf\xe9\\x.jpg\r\nC:\\app\\caf\xe9\\held.jpg\r\nC:\\app\\a.jpg\r\n' >"$csv"
cp "$csv" "$LF_DIR/list-before"
lf_ini <<'EOF2'
[option]
int=600000
Last=0
EOF2
LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 lf_start

lf_expect_eq "$(lf_do box)" '情報
C:\app\café\x.jpgというファイルは存在しません。リストから削除しますか？' "missing-file box"
lf_expect_eq "$(lf_do box-buttons)" "6 はい(&Y)
7 いいえ(&N)" "buttons of the missing-file box"

# Another program writes the next photo before it is prepared, so it cannot be loaded.
held=$LF_DIR/hold.out
wine "$LF_BUILD/driver.exe" hold 'C:\app\café\held.jpg' --seconds 60 </dev/null >"$held" 2>&1 &
holder=$!
lf_poll "the photo to be held" grep -q held "$held"
lf_do answer no
lf_do tray rdown
lf_do choose "次を表示"
lf_expect_eq "$(lf_do box --caption Lumiframe)" 'Lumiframe
ファイル C:\app\café\held.jpg は開けません.' "error box"
lf_do answer ok
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

lf_do tray rdown
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu x ' ' ' ')" "tray menu"
lf_do choose "バージョン"
lf_version_box >/dev/null
lf_do answer no

lf_do tray rdown
lf_do choose "オプション画面表示"
option=$(lf_do wait-window Toption --visible)
lf_expect_eq "$(lf_info "$option" text)" "Lumiframe-[OPTION]" "caption of the options window"
for label in 透明度 タイマー "( 調整範囲 0.5秒 ～　10分 )" 現在は10分間隔です; do
  lf_do find-child "$option" Static --text "$label" >/dev/null
done
lf_do find-child "$option" Button --text 画像の大きさ >/dev/null
lf_expect_eq "$(lf_do radio-state)" "[ ] 幅を変えない
[x] 高さを変えない" "radio buttons"
lf_screenshot options >/dev/null

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
cmp -s "$csv" "$LF_DIR/list-before" || lf_fail "the list file changed: $(od -c "$csv")"
lf_pass
