#!/bin/bash
# The end of the Windows session keeps what changed since the start: when the main window is told
# the session ends, both files are written at once, without any box.
source "$(dirname "$0")/lib.sh"
lf_setup
ini=$LF_APP/Lumiframe.ini
csv=$LF_APP/Lumiframe.csv
for p in a b; do convert -size 80x60 xc:gray "$LF_APP/$p.jpg" || lf_fail "cannot make a photo"; done
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF'
[option]
Last=0
int=600000
alp=255
pos=tate
mode=A
Bord=
Top=
mini=
EOF
lf_start

lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
lf_do wait-window TForm1 --visible >/dev/null
lf_do tray rdown
lf_do choose "画像登録"
lf_do file-dialog 'C:\app\b.jpg'
lf_do tray rdown
lf_do choose "ウィンドウ設定/最前面表示"

lf_expect_eq "$(lf_do end-session TForm1)" "query=1" "answer to the end of the session"
lf_expect_eq "$(lf_read_cp932 "$csv")" 'C:\app\a.jpg
C:\app\b.jpg' "list file at the end of the session"
lf_expect_eq "$(lf_read_cp932 "$ini" | sed -n '/^\[option\]/,/^\[/{/^\[/d;p}')" "Last=0
int=600000
alp=255
pos=tate
mode=A
Bord=
Top=True
mini=" "[option] at the end of the session"
lf_expect_contains "$(lf_read_cp932 "$ini")" "[optionWin]
H=220
W=400
T=200
L=200" "settings file at the end of the session"
lf_driver box --timeout 1 >/dev/null 2>&1 && lf_fail "a box was shown at the end of the session"
lf_pass
