#!/bin/bash
# Window mode: each step fits the window to the photo, keeping the client height ("tate") or, once
# "幅を変えない" is chosen, the client width, with the other side truncated. A photo under a folder
# whose name ends in a trail byte 0x5C (表) is shown, not reported missing. The list view covers the
# window and the next step ends it.
source "$(dirname "$0")/lib.sh"
lf_setup
mkdir -p "$LF_APP/表"
convert -size 640x480 gradient:red-blue "$LF_APP/a.jpg" &&
  convert -size 300x600 plasma:fractal "$LF_APP/表/b.jpg" || lf_fail "cannot make the photos"
lf_csv 'C:\app\a.jpg' 'C:\app\表\b.jpg'
# No border, so the client size is the window size read from the file; Last=0 starts at the first entry.
lf_ini <<'EOF'
[window]
W=300
H=200
[option]
int=600000
Last=0
Bord=
EOF
lf_start

form=$(lf_do wait-window TForm1 --visible)
client() { lf_info "$form" client; }

lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
lf_expect_eq "$(client)" 266,200 "client size for 640x480 keeping the height 200"
lf_screenshot tate-a >/dev/null

lf_next 'C:\app\表\b.jpg'
lf_expect_eq "$(client)" 100,200 "client size for 300x600 keeping the height 200"
lf_screenshot tate-b >/dev/null

# The list view: the memo covers the whole client area; a refusal box never appears in window mode.
memo=$(lf_do find-child "$form" Edit)
lf_do tray rdown
lf_do choose "リスト表示"
lf_do wait-window "$memo" --visible >/dev/null
IFS=, read -r l t r b <<<"$(lf_info "$memo" rect)"
lf_expect_eq "$((r - l)),$((b - t))" 100,200 "outer size of the list view"
lf_expect_eq "$(lf_do text "$memo" | tr -d '\r')" 'C:\app\a.jpg
C:\app\表\b.jpg' "text of the list view"
lf_screenshot list-view >/dev/null
lf_next 'C:\app\a.jpg'
lf_expect_eq "$(lf_info "$memo" visible)" 0 "list view visible after the step"
lf_expect_eq "$(client)" 266,200 "client size after the list view"

lf_do tray rdown
lf_do choose "オプション画面表示"
opt=$(lf_do wait-window Toption --visible)
lf_do click "幅を変えない"
lf_do close "$opt"
lf_do wait-window "$opt" --hidden >/dev/null

lf_next 'C:\app\表\b.jpg'
lf_expect_eq "$(client)" 266,532 "client size for 300x600 keeping the width 266"
lf_next 'C:\app\a.jpg'
# 480 * 266 / 640 = 199.5
lf_expect_eq "$(client)" 266,199 "client size for 640x480 keeping the width 266"
lf_screenshot yoko-a >/dev/null

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.csv")" 'C:\app\a.jpg
C:\app\表\b.jpg' "list file"
lf_pass
