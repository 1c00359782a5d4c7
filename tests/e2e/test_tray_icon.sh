#!/bin/bash
# The exe's icon group: the first program's 32 x 32 8-bit image first, byte for byte, then 32-bit
# images with alpha at every size Windows 10 and 11 use, the 256 x 256 one PNG-compressed. The tray
# and the windows' small icon show the small-icon size pixel for pixel, not a bigger one shrunk, at
# 100 % and at 150 %; the tray still does after a change of scale and a taskbar restart.
source "$(dirname "$0")/lib.sh"
lf_setup

group=$LF_DIR/group.ico
wrestool -x -t 14 -n MAINICON "$LF_BUILD/$LF_EXE" -o "$group" || lf_fail "no icon group MAINICON"
lf_expect_eq "$(icotool -l "$group" | sed 's/.*--width=\([0-9]*\) --height=[0-9]* --bit-depth=\([0-9]*\).*/\1 \2/')" \
  "32 8
16 32
20 32
24 32
32 32
40 32
48 32
64 32
256 32" "sizes and bits per pixel of the icon group"
# Each directory entry: 16 bytes from byte 6; its image's size and offset are its last 8.
entry() { od -An -tu4 -j $((6 + 16 * $1 + 8)) -N 8 "$group"; }
read -r size offset < <(entry 0)
lf_expect_eq "$(tail -c +$((offset + 1)) "$group" | head -c "$size" | sha256sum | cut -d' ' -f1)" \
  02eee39a9d9e282047c85930c5e6373d45aa90a96c7b838cf0992670f8697bce "the first image's bytes"
read -r size offset < <(entry 8)
lf_expect_eq "$(tail -c +$((offset + 2)) "$group" | head -c 3)" PNG "the 256 x 256 image's format"
(cd "$LF_DIR" && icotool -x -o "$LF_DIR" "$group") || lf_fail "cannot read the icon group"
image() { ls "$LF_DIR"/group_*_"$1x$1x32.png"; }

convert -size 80x60 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF'
[option]
Bord=True
EOF
tip='Lumiframe【C:\app\a.jpg】'

# The tray shows the image of size $1 at the centre of the icon's place when that place equals the
# image laid over the place's background (its corner's colour); a shrunk bigger image differs in its
# outline and edges. Wine's tray draws the icon again over itself at each change without clearing
# its place, which darkens the half-transparent edge, so the image laid over up to 8 times counts.
tray_shows() {
  local bg n
  lf_driver tray-image "$tip" >"$LF_DIR/tray.ppm" 2>/dev/null || return 1
  bg=$(convert "$LF_DIR/tray.ppm" -format '%[pixel:p{0,0}]' info:) || return 1
  convert "$LF_DIR/tray.ppm" -fill "$bg" -colorize 100 "$LF_DIR/expected.png" || return 1
  for n in 1 2 3 4 5 6 7 8; do
    convert "$LF_DIR/expected.png" "$(image "$1")" -gravity center -composite "$LF_DIR/expected.png" ||
      return 1
    compare -fuzz 2% -metric AE "$LF_DIR/tray.ppm" "$LF_DIR/expected.png" null: 2>/dev/null && return 0
  done
  return 1
}
# The main window's small icon is the image of size $1, drawn over white.
small_icon_is() {
  lf_do small-icon "$form" >"$LF_DIR/small.ppm"
  lf_expect_eq "$(identify -format '%wx%h' "$LF_DIR/small.ppm")" "$1x$1" "size of the small icon"
  convert "$(image "$1")" -background white -flatten "$LF_DIR/small-expected.png"
  compare -fuzz 2% -metric AE "$LF_DIR/small.ppm" "$LF_DIR/small-expected.png" null: 2>/dev/null ||
    lf_fail "the small icon is not the $1 x $1 image"
}

lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip "$tip"
lf_poll "the tray to show the 16 x 16 image" tray_shows 16
small_icon_is 16
lf_screenshot 100-percent >/dev/null

# The icon is loaded again for the new scale, and the tray keeps a good image.
lf_expect_eq "$(lf_do dpi-changed "$form")" 96 "DPI sent"
lf_poll "the tray to show the 16 x 16 image after a change of scale" tray_shows 16
lf_do taskbar-restart
lf_do wait-tray present "$form"
lf_poll "the tray to show the 16 x 16 image after a taskbar restart" tray_shows 16

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"

# At 150 % the small-icon size is 24 (Wine takes the scale from LogPixels when its session starts).
lf_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f ||
  lf_fail "cannot set LogPixels"
wineserver -k </dev/null >/dev/null 2>&1
wineserver -w </dev/null >/dev/null 2>&1
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip "$tip"
lf_poll "the tray to show the 24 x 24 image at 150 %" tray_shows 24
small_icon_is 24
lf_screenshot 150-percent >/dev/null
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
