#!/bin/bash
# More files chosen in the register dialog than its name buffer of 65519 characters holds: the
# standard error box says so, nothing is registered, and the slideshow goes on.
source "$(dirname "$0")/lib.sh"
lf_setup
mkdir -p "$LF_APP/pics"
convert -size 64x48 xc:red "$LF_APP/a.jpg" || lf_fail "cannot make the photo"
# 700 names of 100 characters: over 70000 characters. The dialog does not need them to exist.
for ((i = 0; i < 700; i++)); do
  printf 'C:\\app\\pics\\%s%03d.jpg\n' "$(printf 'n%.0s' {1..93})" "$i"
done >"$LF_APP/names.txt"
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF2'
[option]
int=600000
EOF2
lf_start
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'

lf_do tray rdown
lf_do choose "画像登録"
lf_do file-dialog --list 'C:\app\names.txt'
lf_expect_eq "$(lf_do box --caption Lumiframe)" "Lumiframe
一度に選択できるファイルの数を超えました." "error box"
lf_do answer ok

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(od -An -c "$LF_APP/Lumiframe.csv" | tr -s ' ' | tr -d '\n')" \
  "$(printf 'C:\\app\\a.jpg\r\n' | od -An -c | tr -s ' ' | tr -d '\n')" "bytes of the list file"
lf_pass
