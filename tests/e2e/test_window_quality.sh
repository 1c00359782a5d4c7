#!/bin/bash
# Window mode draws the photo reduced by area average to the drawn size: what the screen shows of a
# photo and of a zone plate (fine rings, where dropped pixels make moiré) stays within 3 and 10
# levels (mean absolute difference) of ImageMagick's box filter applied to the full-size decode,
# also once the window has grown past what the photo's first decode can give (the frame turned
# off), which decodes it again.
source "$(dirname "$0")/lib.sh"
lf_setup
# 2128 x 1600: at 1/8 it is 266 x 200, just what the first window needs.
convert -size 2128x1600 -seed 4 plasma:fractal -blur 0x0.7 -stroke black -strokewidth 3 \
  -draw 'line 100,1500 2000,80' -quality 92 "$LF_APP/photo.jpg" &&
  convert -size 1700x1700 radial-gradient: -negate -evaluate pow 2 \
    -function Sinusoid 212.5,90,0.5,0.5 -gravity center -crop 1200x1200+0+0 +repage -quality 95 \
    "$LF_APP/zone.jpg" || lf_fail "cannot make the photos"
lf_csv 'C:\app\photo.jpg' 'C:\app\zone.jpg'
lf_ini <<'EOF2'
[window]
W=300
H=200
[option]
int=600000
Last=0
Bord=True
EOF2
lf_start
form=$(lf_do wait-window TForm1 --visible)

# Mean absolute difference, in levels of 255, of what the window draws and the box filter of the
# full decode at that size. The photo fills the client area: its middle, cut to the client's
# proportions (rounded to whole pixels of the full decode), reduced to the client's size.
shown_mae() {
  local file=$1 cw ch l t r b pw ph w h border
  IFS=, read -r cw ch <<<"$(lf_info "$form" client)"
  IFS=, read -r l t r b <<<"$(lf_info "$form" rect)"
  border=$(((r - l - cw) / 2))
  read -r pw ph < <(identify -format '%w %h' "$LF_APP/$file")
  if ((pw * ch >= ph * cw)); then
    w=$(((2 * ph * cw + ch) / (2 * ch))) h=$ph
  else
    w=$pw h=$(((2 * pw * ch + cw) / (2 * cw)))
  fi
  djpeg -dct float -bmp -outfile "$LF_DIR/full.bmp" "$LF_APP/$file"
  convert "$LF_DIR/full.bmp" -crop "${w}x${h}+$(((pw - w) / 2))+$(((ph - h) / 2))" +repage \
    -filter Box -resize "${cw}x${ch}!" "$LF_DIR/ref.png"
  import -window root -crop "${cw}x${ch}+$((l + border))+$((b - border - ch))" +repage "$LF_DIR/shown.png"
  # compare exits 1 for pictures that differ at all.
  { compare -metric MAE "$LF_DIR/shown.png" "$LF_DIR/ref.png" null: 2>&1 || true; } |
    sed -n 's/.*(\(.*\)).*/\1/p' | awk '{ printf "%.2f", $1 * 255 }'
}
# Polls until the painted client is within the limit (a paint follows the step's tip).
expect_close() {
  local file=$1 limit=$2 d
  close_enough() { d=$(shown_mae "$file") && awk -v d="$d" -v l="$limit" 'BEGIN { exit !(d <= l) }'; }
  lf_poll "$file within $limit levels of the box filter (last: ${d:-none})" close_enough
  lf_log "$file at $(lf_info "$form" client): mean difference $d"
}

lf_do wait-tip 'Lumiframe【C:\app\photo.jpg】' >/dev/null
lf_expect_eq "$(lf_info "$form" client)" 266,200 "client size for the photo with the frame"
# Without the frame the client takes the outer size: larger than the first decode can give, so
# the photo is decoded again at the next scale. From here the client is the window's rectangle.
form=$(lf_window_setting "ボーダーを表示" "$form")
IFS=, read -r cw ch <<<"$(lf_info "$form" client)"
((cw > 266 && ch > 200)) || lf_fail "the client did not grow without the frame: $cw,$ch"
expect_close photo.jpg 3
lf_screenshot photo >/dev/null
lf_next 'C:\app\zone.jpg'
expect_close zone.jpg 10
lf_screenshot zone >/dev/null

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
