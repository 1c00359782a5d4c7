#!/bin/bash
# The exe's icon holds an image drawn for each size the tray and Explorer use, 32 x 32 first; the
# tray shows the 16 x 16 one pixel for pixel, not the 32 x 32 one shrunk, and still does after a
# change of scale and a taskbar restart.
source "$(dirname "$0")/lib.sh"
lf_setup

group=$LF_DIR/group.ico
wrestool -x -t 14 -n MAINICON "$LF_BUILD/$LF_EXE" -o "$group" || lf_fail "no icon group MAINICON"
lf_expect_eq "$(identify -format '%wx%h %[bit-depth]\n' "$group")" \
  $'32x32 8\n16x16 8\n20x20 8\n24x24 8\n48x48 8' "images of the icon group"
convert "$group[1]" "$LF_DIR/icon16.png" || lf_fail "cannot read the 16 x 16 image"

convert -size 80x60 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_start
form=$(lf_do wait-window TForm1 --visible)
tip='Lumiframe【C:\app\a.jpg】'
lf_do wait-tip "$tip"

# Laying the 16 x 16 image over the centre of the icon's place in the tray changes no pixel only
# when the tray shows exactly that image there: a shrunk 32 x 32 one differs in its outline.
tray_shows_16() {
  lf_driver tray-image "$tip" >"$LF_DIR/tray.ppm" 2>/dev/null || return 1
  convert "$LF_DIR/tray.ppm" "$LF_DIR/icon16.png" -gravity center -composite "$LF_DIR/expected.png" ||
    return 1
  compare -metric AE "$LF_DIR/tray.ppm" "$LF_DIR/expected.png" null: 2>/dev/null
}
lf_poll "the tray to show the 16 x 16 image" tray_shows_16

# The icon is loaded again for the new scale, and the tray keeps a good image.
lf_expect_eq "$(lf_do dpi-changed "$form")" 96 "DPI sent"
lf_poll "the tray to show the 16 x 16 image after a change of scale" tray_shows_16
lf_do taskbar-restart
lf_do wait-tray present "$form"
lf_poll "the tray to show the 16 x 16 image after a taskbar restart" tray_shows_16

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
