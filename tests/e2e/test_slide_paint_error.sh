#!/bin/bash
# A decoder error found when the window paints a photo shows one box, not a tower: while it waits no
# step starts (the tip stays, ticks are dropped), the failed photo is not decoded again by later
# paints (forced ones included), and once it is answered the slideshow goes on to the next photo,
# whose paint fails the same way. The photos are two-component JPEGs: their headers parse, their pixels fail to decode.
source "$(dirname "$0")/lib.sh"
lf_setup
# A grey baseline JPEG with a second 1x1 component added to its frame and its scan.
two_components() {
  convert -size 64x48 plasma: -colorspace Gray pgm:- | cjpeg -baseline |
    perl -0777 -pe 's/\xFF\xC0\x00\x0B(.{5})\x01(...)/\xFF\xC0\x00\x0E${1}\x02${2}\x02\x11\x00/s or die;
                    s/\xFF\xDA\x00\x08\x01(..)/\xFF\xDA\x00\x0A\x02${1}\x02\x00/s or die' >"$1" ||
    lf_fail "cannot make $1"
}
two_components "$LF_APP/b1.jpg"
two_components "$LF_APP/b2.jpg"
lf_csv 'C:\app\b1.jpg' 'C:\app\b2.jpg'
lf_ini <<'EOF2'
[option]
int=500
Last=0
EOF2
lf_start

# Never more than one box, for $1 seconds, and the tip names $2 all the while.
one_box() {
  local until=$((SECONDS + $1)) n
  while ((SECONDS < until)); do
    n=$(lf_do box-count)
    ((n <= 1)) || lf_fail "$n boxes are open"
    sleep 0.2
  done
  lf_expect_eq "$(lf_do tips)" "$2" "tip while the error box waits"
}
error_box() {
  local box
  box=$(lf_do box --caption Lumiframe) || exit 1
  [[ $box =~ ^Lumiframe$'\n'"JPEG エラー #"[0-9]+\.$ ]] || lf_fail "error box: $box"
}

form=$(lf_do wait-window TForm1 --visible)
error_box
# Paints forced under the box (as a window moved over the photo brings) decode nothing again.
image=$(lf_do find-child "$form" TImage)
lf_do repaint "$image"
lf_do repaint "$form"
one_box 2 'Lumiframe【C:\app\b1.jpg】'
lf_do repaint "$image"
one_box 2 'Lumiframe【C:\app\b1.jpg】'
lf_screenshot paint-error >/dev/null
lf_do answer ok
lf_do wait-tip 'Lumiframe【C:\app\b2.jpg】' >/dev/null
error_box
one_box 2 'Lumiframe【C:\app\b2.jpg】'
lf_do answer ok
lf_do wait-tip 'Lumiframe【C:\app\b1.jpg】' >/dev/null
error_box
lf_do answer ok

# The next box may come at any tick: a close request to the application window works under it too.
lf_do close TApplication
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
