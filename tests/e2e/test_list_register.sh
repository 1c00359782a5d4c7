#!/bin/bash
# Registering photos: the first-run prompt answered Yes opens the register dialog; two files chosen in
# it become the list, each a full path ending with CR LF, and the slideshow starts on them. A cancelled
# registration and an unregister answered No change nothing. The dialog's first file type is every
# photo the machine decodes, the second the JPEG and bitmap one. A photo registered to a list whose
# last line has no break starts a line of its own.
source "$(dirname "$0")/lib.sh"
lf_setup
mkdir -p "$LF_APP/pics"
convert -size 64x48 xc:red "$LF_APP/pics/a.jpg" && convert -size 48x64 xc:blue "$LF_APP/pics/b.jpg" ||
  lf_fail "cannot make the photos"
lf_csv
lf_ini <<'EOF'
[option]
int=600000
EOF
lf_start

lf_expect_contains "$(lf_do box)" "今すぐ登録しますか？" "first-run prompt"
lf_do answer yes
lf_do file-dialog 'C:\app\pics\a.jpg' 'C:\app\pics\b.jpg'
# Without a settings value for "Last" the first step takes the second entry.
lf_do wait-tip 'Lumiframe【C:\app\pics\b.jpg】'
form=$(lf_do wait-window TForm1 --visible)

lf_do tray rdown
lf_do choose "画像登録"
lf_expect_eq "$(lf_do file-dialog --filters)" "すべての画像ファイル
画像ファイル(jpg,jpeg,bmp)" "the register dialog's file types"
lf_do file-dialog --cancel

lf_do tray rdown
lf_do choose "画像登録の削除"
lf_expect_eq "$(lf_do box)" "情報
今見ている画像「C:\\app\\pics\\b.jpg」を
表示しないようにしますか？" "unregister question"
lf_do answer no

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(od -An -c "$LF_APP/Lumiframe.csv" | tr -s ' ' | tr -d '\n')" \
  "$(printf 'C:\\app\\pics\\a.jpg\r\nC:\\app\\pics\\b.jpg\r\n' | od -An -c | tr -s ' ' | tr -d '\n')" \
  "bytes of the list file"

# A list file whose last line has no break (an editor saved it so): a photo registered after it is a
# line of its own.
printf 'C:\\app\\pics\\a.jpg' >"$LF_APP/Lumiframe.csv"
lf_start
lf_do wait-tip 'Lumiframe【C:\app\pics\a.jpg】'
lf_do tray rdown
lf_do choose "画像登録"
lf_do file-dialog 'C:\app\pics\b.jpg'
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(od -An -c "$LF_APP/Lumiframe.csv" | tr -s ' ' | tr -d '\n')" \
  "$(printf 'C:\\app\\pics\\a.jpg\r\nC:\\app\\pics\\b.jpg\r\n' | od -An -c | tr -s ' ' | tr -d '\n')" \
  "bytes of a list file registered to after a last line without its break"
lf_pass
