#!/bin/bash
# A wallpaper Windows refuses is the step's error, whether the bitmap was just written or the same
# photo is only set again: the error box names the bitmap, no step runs while it is open, and after
# OK the slideshow stays stopped until "次を表示", as for the step's other errors. Once Windows
# takes it again, the steps go on.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 60x40 xc:green "$LF_APP/a.jpg" || lf_fail "cannot make the photo"
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF2'
[option]
int=600
Last=0
mode=B
EOF2
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
bmp_size() { od -An -tu4 -j18 -N8 "$wallpaper" | tr -s ' '; }
refusal() { lf_do wallpaper-refusal "$1" | tr '\n' ' '; }
sets() { refusal count | sed -n 's/.*sets=\([0-9]*\).*/\1/p'; }
refusal_box() {
  lf_expect_eq "$(lf_do box --caption Lumiframe)" "Lumiframe
ファイル C:\\windows\\LFWallpaper.bmp を壁紙に設定できません." "error box"
  lf_expect_eq "$(lf_do box-buttons)" "1 OK" "buttons of the error box"
}
# No step runs for more than two intervals: no call to set the wallpaper, no second box.
no_step() {
  local before
  before=$(sets)
  sleep 1.5
  lf_expect_eq "$(sets)" "$before" "wallpaper calls $1"
  lf_expect_eq "$(lf_do box-count)" "$2" "boxes $1"
}
lf_start
form=$(lf_do wait-window TForm1)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
lf_poll "the first wallpaper" test -s "$wallpaper"
lf_expect_eq "$(bmp_size)" " 60 40" "size of the first wallpaper"

# The one photo again and again, untouched: each tick only sets it again, and that is refused.
stamp=$(stat -c %y "$wallpaper")
refusal on >/dev/null
refusal_box
no_step "while the box is open" 1
lf_expect_eq "$(stat -c %y "$wallpaper")" "$stamp" "wallpaper file after a refused set again"
lf_do answer ok
no_step "after the box" 0
lf_expect_eq "$(refusal count)" "refused=1 sets=1 " "refused calls"

# A changed photo is written again, then refused.
convert -size 50x50 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot change the photo"
touch -d '+1 minute' "$LF_APP/a.jpg"
lf_do tray rdown
lf_do choose "次を表示"
refusal_box
lf_expect_eq "$(bmp_size)" " 50 50" "size of the written, refused wallpaper"
no_step "while the second box is open" 1
lf_do answer ok
no_step "after the second box" 0

# Taken again: "次を表示" sets it, and the ticks go on.
refusal off >/dev/null
lf_do tray rdown
lf_do choose "次を表示"
went_on() { (($(sets) >= 5)); }
lf_poll "the steps to go on" went_on
lf_expect_eq "$(lf_do box-count)" 0 "boxes once the wallpaper is taken"
lf_expect_eq "$(refusal count | sed 's/ sets=.*//')" "refused=2" "refused calls in all"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
