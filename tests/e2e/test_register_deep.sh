#!/bin/bash
# A dropped folder whose tree goes deeper than MAX_PATH: its photos are registered at every depth,
# as the list reads them. Wine takes plain paths of any length; the probe gives the program
# Windows' limit on them.
source "$(dirname "$0")/lib.sh"
lf_setup
deep=$LF_APP/deep
rel=
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do rel+=/folder-$i-of-a-photo-tree-that-goes-on; done
mkdir -p "$deep$rel" || lf_fail "cannot make the folders"
convert -size 16x16 xc:red "$deep/top.jpg" && cp "$deep/top.jpg" "$deep$rel/bottom.jpg" ||
  lf_fail "cannot make the photos"
bottom='C:\app\deep'${rel//\//\\}'\bottom.jpg'
((${#bottom} > 400)) || lf_fail "not deep enough: ${#bottom}"
cp "$deep/top.jpg" "$LF_APP/a.jpg"
lf_csv 'C:\app\a.jpg'
{ lf_section window; lf_option int=600000; } | lf_ini
LF_COUNTED=1 LF_PROBE_MAX_PATH=1 lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do drop "$form" 'C:\app\deep'
lf_expect_eq "$(lf_do box)" "情報
2 件の画像を登録しました。" "summary of the deep drop"
lf_do answer ok
lf_do tray rdown >/dev/null
lf_do choose "終了" >/dev/null
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.csv")" 'C:\app\a.jpg
'"$bottom"'
C:\app\deep\top.jpg' "list file"
lf_pass
