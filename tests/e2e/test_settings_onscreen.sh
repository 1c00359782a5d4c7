#!/bin/bash
# A window stored wholly outside every monitor's work area (a monitor gone since the last close)
# comes back onto the primary one at start, keeping its size; a window partly on screen stays where
# it was stored. Each row: the stored "L" and "T" of the main window and of the options window, then
# where each is after the start: L and T stand for the primary work area's left and top edge, R and B
# for the place that puts the window's right or bottom edge on the work area's.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 160x120 xc:gray "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
IFS=, read -r area_l area_t area_r area_b <<<"$(lf_do work-area)"
# The place a row names for a window of that size.
place() {
  local at=$1 w=$2 h=$3
  at=${at//L/$area_l}
  at=${at//T/$area_t}
  at=${at//R/$((area_r - w))}
  echo "${at//B/$((area_b - h))}"
}

# The frame off: the outer size is the stored 240 x 180.
while read -r what main_l main_t opt_l opt_t want_main want_opt; do
  lf_ini <<EOF
[window]
H=180
W=240
T=$main_t
L=$main_l
[optionWin]
H=220
W=400
T=$opt_t
L=$opt_l
[option]
int=600000
pos=tate
Bord=
EOF
  lf_start
  lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
  form=$(lf_do wait-window TForm1 --visible)
  opt=$(lf_do wait-window Toption --title "Lumiframe-[OPTION]")
  want_main=$(place "$want_main" 240 180)
  want_opt=$(place "$want_opt" 400 220)
  IFS=, read -r l t r b <<<"$(lf_info "$form" rect)"
  lf_expect_eq "$l,$t $((r - l))x$((b - t))" "$want_main 240x180" "main window, $what"
  IFS=, read -r l t r b <<<"$(lf_info "$opt" rect)"
  lf_expect_eq "$l,$t $((r - l))x$((b - t))" "$want_opt 400x220" "options window, $what"
  lf_do tray rdown
  lf_do choose "終了"
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
done <<'EOF'
on-screen 50 60 200 210 50,60 200,210
partly-off -200 -100 1100 900 -200,-100 1100,900
beyond-bottom-right 3000 5000 4000 3000 R,B R,B
beyond-top-left -3000 -2000 -5000 -4000 L,T L,T
beyond-right 2500 300 1300 100 R,300 R,100
EOF
lf_pass
