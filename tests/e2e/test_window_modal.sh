#!/bin/bash
# Our boxes are modal to both windows: while one is open (nested ones too) the photo window and the
# options window are disabled, a window re-created meanwhile starts disabled, and the application
# window stays enabled. So a real click on the photo with hide on click on, and a real click on the
# frame's close box, do nothing under the version box; once it is answered the same click hides
# the photo.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || lf_fail "xdotool is missing (scripts/bootstrap installs it)"
lf_setup
convert -size 160x120 plasma: "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF2'
[window]
T=200
L=300
W=240
H=180
[option]
int=600000
Bord=True
mini=True
[optionWin]
T=600
L=700
EOF2
lf_start

WS_DISABLED=$((0x08000000))
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
lf_do tray rdown
lf_do choose "オプション画面表示"
option=$(lf_do wait-window Toption --visible)
app=$(lf_do wait-window TApplication)

disabled() { (($(lf_info "$1" style) & WS_DISABLED)) && echo 1 || echo 0; }
expect_disabled() {
  lf_expect_eq "$(disabled "$form") $(disabled "$option") $(disabled "$app")" "$1 $1 0" \
    "disabled: photo window, options window, application window ($2)"
}
# Screen point of the middle of the photo, and of the frame's close box.
photo_point() {
  local rect l t r b
  rect=$(lf_info "$(lf_do find-child "$form" TImage)" rect)
  IFS=, read -r l t r b <<<"$rect"
  echo "$(((l + r) / 2)) $(((t + b) / 2))"
}
close_point() {
  local rect client l t r b cw ch border bar
  rect=$(lf_info "$form" rect) client=$(lf_info "$form" client)
  IFS=, read -r l t r b <<<"$rect"
  IFS=, read -r cw ch <<<"$client"
  border=$(((r - l - cw) / 2))
  bar=$((b - t - ch - 2 * border))
  echo "$((r - border - bar / 2)) $((t + border + bar / 2))"
}
real_click() { xdotool mousemove "$1" "$2" click 1 || lf_fail "xdotool cannot click"; }
# The program answers for $1 seconds and the photo window stays shown.
stays_shown() {
  local until=$((SECONDS + $1))
  while ((SECONDS < until)); do
    lf_expect_eq "$(lf_info "$form" visible)" 1 "photo window shown under the box"
    sleep 0.2
  done
}

lf_do tray rdown
lf_do choose "バージョン"
lf_do box --caption 情報 >/dev/null
expect_disabled 1 "version box open"
read -r px py < <(photo_point)
read -r cx cy < <(close_point)
for _ in 1 2 3; do real_click "$cx" "$cy"; done
stays_shown 1
for _ in 1 2 3; do real_click "$px" "$py"; done
stays_shown 2
lf_do wait-tray present "$form"

# A nested box: answering it leaves the windows disabled for the one below.
lf_do tray rdown
lf_do choose "バージョン"
two_boxes() { [[ $(lf_do box-count) == 2 ]]; }
lf_poll "two boxes" two_boxes
lf_do answer no
lf_do box --caption 情報 >/dev/null
expect_disabled 1 "inner box answered, outer one open"

# Re-created under the box: the new photo window starts disabled.
lf_do tray rdown
lf_do choose "ウィンドウ設定/最前面表示"
lf_do wait-tray absent "$form"
new=$(lf_do wait-window TForm1 --visible)
[[ $new != "$form" ]] || lf_fail "the photo window was not replaced"
form=$new
lf_do wait-tray present "$form"
expect_disabled 1 "photo window re-created under the box"

lf_do answer no
lf_do wait-gone '#32770' --visible
expect_disabled 0 "every box answered"

# Now the same click hides the photo; a click can be lost right after the box goes, so retry.
deadline=$((SECONDS + LF_TIMEOUT))
while [[ $(lf_info "$form" visible) == 1 ]]; do
  ((SECONDS < deadline)) || lf_fail "a real click on the photo did not hide it after the box"
  real_click "$px" "$py"
  sleep 0.3
done

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
