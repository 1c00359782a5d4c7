#!/bin/bash
# The photo fills the window's client area at once, however it got its size: the frame turned off
# or on, the window dragged larger by its frame; no band of the window's grey waits for the next
# step. And the fit never makes the window, frame included, larger than the work area, nor carries
# it past its edge: a 6028 x 1300 panorama and a 161 x 1 photo are fitted into it, their
# proportions kept.
source "$(dirname "$0")/lib.sh"
lf_setup
command -v xdotool >/dev/null || lf_fail "xdotool is needed for the drag"
# Red to blue: no pixel of the photos has much green, the window's grey has plenty.
convert -size 400x300 gradient:red-blue "$LF_APP/photo.jpg" &&
  convert -size 6028x1300 gradient:red-blue "$LF_APP/pano.jpg" &&
  convert -size 161x1 xc:red "$LF_APP/line.jpg" || lf_fail "cannot make the photos"
lf_csv 'C:\app\photo.jpg' 'C:\app\pano.jpg' 'C:\app\line.jpg'
lf_ini <<'EOF'
[window]
T=100
L=120
W=300
H=400
[option]
int=600000
Last=-1
pos=tate
Bord=True
EOF
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\photo.jpg】' >/dev/null
lf_expect_eq "$(lf_info "$form" client)" 533,400 "client fitted to the photo, keeping the height"

# The client area's place on the screen: left,top,width,height.
client_on_screen() {
  local l t r b cw ch border
  IFS=, read -r l t r b <<<"$(lf_info "$form" rect)"
  IFS=, read -r cw ch <<<"$(lf_info "$form" client)"
  border=$(((r - l - cw) / 2))
  echo "$((l + border)),$((b - border - ch)),$cw,$ch"
}
# How many pixels of the client area show something other than the photo (green above 25 %).
not_photo() {
  local x y w h
  IFS=, read -r x y w h <<<"$(client_on_screen)"
  import -window root -crop "${w}x${h}+$x+$y" +repage "$LF_DIR/client.png" 2>/dev/null || return 1
  convert "$LF_DIR/client.png" -channel G -separate +channel -threshold 25% -format '%[fx:round(mean*w*h)]' info:
}
expect_filled() {
  local what=$1
  filled() { (($(not_photo) == 0)); }
  lf_poll "the photo to fill the client area $what" filled
  lf_screenshot "filled-${what// /-}" >/dev/null
}
expect_filled "after the first step"

form=$(lf_window_setting ボーダーを表示 "$form")
expect_filled "without the frame"
form=$(lf_window_setting ボーダーを表示 "$form")
expect_filled "with the frame again"

# A real drag of the bottom edge, 150 px down; a drag whose press came too early is tried again.
IFS=, read -r _ ch0 <<<"$(lf_info "$form" client)"
grew() { IFS=, read -r _ ch <<<"$(lf_info "$form" client)"; ((ch > ch0 + 100)); }
for try in 1 2 3; do
  IFS=, read -r l t r b <<<"$(lf_info "$form" rect)"
  x=$(((l + r) / 2)) y=$((b - 2))
  xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2 mousemove "$x" $((y + 50)) sleep 0.1 \
    mousemove "$x" $((y + 100)) sleep 0.1 mousemove "$x" $((y + 150)) sleep 0.2 mouseup 1 ||
    lf_fail "xdotool"
  for _ in $(seq 40); do grew && break; sleep 0.05; done
  grew && break
  lf_log "drag $try did not resize the window; again"
done
grew || lf_fail "three drags of the bottom edge did not resize the window"
expect_filled "dragged larger"

IFS=, read -r al at ar ab <<<"$(lf_do work-area)"
# The window inside the work area, its client of the photo's proportions (one side truncated).
expect_within() {
  local what=$1 pw=$2 ph=$3 l t r b cw ch d
  IFS=, read -r l t r b <<<"$(lf_info "$form" rect)"
  IFS=, read -r cw ch <<<"$(lf_info "$form" client)"
  ((l >= al && t >= at && r <= ar && b <= ab)) ||
    lf_fail "$what: window $l,$t,$r,$b is not inside the work area $al,$at,$ar,$ab"
  ((r - l == ar - al || b - t == ab - at)) || lf_fail "$what: window $l,$t,$r,$b does not fill the work area's width or height"
  d=$((cw * ph - ch * pw))
  ((d >= 0 && d < pw || -d >= 0 && -d < ph)) || lf_fail "$what: client ${cw}x$ch is not ${pw}:$ph"
  lf_log "$what: window $l,$t,$r,$b, client ${cw}x$ch"
}
lf_next 'C:\app\pano.jpg' >/dev/null
expect_within "a panorama" 6028 1300
expect_filled "with a panorama"
lf_next 'C:\app\line.jpg' >/dev/null
expect_within "a photo of 161 x 1" 161 1
expect_filled "with a photo of 161 x 1"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
