#!/bin/bash
# "フェードで切り替え" and "撮影日時を表示" in window mode. With fading on, a step shows frames that mix the
# two photos before the new one stands; a step keyed during a fade ends it and fades on to the next
# photo; with fading off a step jumps from one photo's pixels to the next's, as ever. The date caption
# lies in the photo's lower right corner, the margin kept, when it is on, and the corner is the photo's
# own pixels when it is off. Both are stored as "fade" and "cap".
#
# The fade is shorter than an X screenshot takes to start, so its frames are read from inside the
# program (driver watch-steps).
source "$(dirname "$0")/lib.sh"
lf_setup
# Flat colours in bitmaps, whose pixels come through exactly; c is upright, so its step resizes.
convert -size 320x240 'xc:#C81E1E' "BMP3:$LF_APP/a.bmp" &&
  convert -size 320x240 'xc:#1E32C8' "BMP3:$LF_APP/b.bmp" &&
  convert -size 180x240 'xc:#28B43C' "BMP3:$LF_APP/c.bmp" || lf_fail "cannot make the photos"
A=C81E1E B=1E32C8 C=28B43C
lf_csv 'C:\app\a.bmp' 'C:\app\b.bmp' 'C:\app\c.bmp'
lf_ini <<'EOF2'
[window]
W=320
H=240
[option]
int=600000
Last=0
Bord=
fade=True
EOF2
lf_start
form=$(lf_do wait-window TForm1 --visible)
image=$(lf_do find-child "$form" TImage)
lf_do wait-tip 'Lumiframe【C:\app\a.bmp】'
lf_do tray rdown
lf_expect_eq "$(lf_do menu | sed -n '/ウィンドウ設定/,/リスト表示/p')" "[ ] ウィンドウ設定
  [ ] ボーダーを表示
  [ ] 最前面表示
  [ ] クリックで最小化
  -
  [x] フェードで切り替え
  [ ] 撮影日時を表示
[ ] リスト表示" "the window settings with fading on"
lf_do menu-close

# Whether a value (RRGGBB) lies between two others in every channel, and is neither.
between() {
  local v=$1 a=$2 b=$3 i x y z
  [[ $v != "$a" && $v != "$b" ]] || return 1
  for i in 0 2 4; do
    x=$((16#${a:i:2})) y=$((16#${v:i:2})) z=$((16#${b:i:2}))
    ((x < z ? (y >= x && y <= z) : (y <= x && y >= z))) || return 1
  done
}
# The pixel's values after the first that lie between the two photos given.
mixed() {
  local v n=0
  for v in "${@:3}"; do between "$v" "$1" "$2" && ((++n)); done
  echo "$n"
}
# Every value of a watch: "values V V ...".
watch() {
  local out
  out=$(lf_do watch-steps "$image" 160,120 "$@") || exit 1
  read -r -a seen <<<"$(head -1 <<<"$out")"
  seen=("${seen[@]:1}")
  tail -n +2 <<<"$out"
}

# A step during a fade: the fade from a to b ends at b when the second key comes, and the next fades
# from b to c, which stands at the end.
watch 1500 2 >/dev/null
lf_log "a, then two keys: ${seen[*]}"
lf_expect_eq "${seen[0]}" "$A" "the pixel before the steps"
(($(mixed "$A" "$B" "${seen[@]}") >= 1)) || lf_fail "no frame between a and b: ${seen[*]}"
(($(mixed "$B" "$C" "${seen[@]}") >= 1)) || lf_fail "no frame between b and c: ${seen[*]}"
lf_expect_eq "${seen[-1]}" "$C" "the pixel after the two steps"
lf_do wait-tip 'Lumiframe【C:\app\c.bmp】'
lf_expect_eq "$(lf_info "$form" client)" 180,240 "the client of the upright photo"

# From c back to a, half-way through: the frame holds both photos; the window took a's size at once,
# and c lies centred in it, the background on either side.
watch 1000 1 --shot "$A" >"$LF_DIR/half-way.ppm"
lf_expect_eq "${seen[-1]}" "$A" "the pixel after the step to a"
(($(mixed "$C" "$A" "${seen[@]}") >= 1)) || lf_fail "no frame between c and a: ${seen[*]}"
lf_expect_eq "$(convert "$LF_DIR/half-way.ppm" -format %wx%h info:)" 320x240 "the size of the frame half-way"
lf_do wait-tip 'Lumiframe【C:\app\a.bmp】'

# Fading off: a step goes from a's pixels to b's, nothing between.
lf_do tray rdown
lf_do choose "ウィンドウ設定/フェードで切り替え"
watch 800 1 >/dev/null
lf_expect_eq "${seen[*]}" "$A $B" "the pixel's values in a step without fading"
lf_do wait-tip 'Lumiframe【C:\app\b.bmp】'

# The caption: the corner's pixels differ from the photo's with it on, and are the photo's with it off.
IFS=, read -r left top _ <<<"$(lf_info "$form" rect)"
corner() {
  local shot
  shot=$(lf_screenshot "caption-$1") || lf_fail "no screenshot"
  convert "$shot" -crop "320x240+$left+$top" +repage "$LF_DIR/client-$1.png" || lf_fail "cannot crop"
  # The bounding box of what is not the photo's colour: "WxH+X+Y", or 0x0 for none.
  convert "$LF_DIR/client-$1.png" -fill black +opaque "#$B" -fill white -opaque "#$B" -negate \
    -format "%@" info: 2>/dev/null
}
off_corner() { [[ $(corner off) == 0x0+* ]]; }
lf_poll "the photo's own pixels in the corner" off_corner
lf_expect_eq "$(convert "$LF_DIR/client-off.png" -unique-colors -format %w info:)" 1 "colours of the photo without the caption"
lf_do tray rdown
lf_do choose "ウィンドウ設定/撮影日時を表示"
on_corner() {
  box=$(corner on)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 0))
}
lf_poll "the caption in the corner" on_corner
lf_log "the caption's box: $box"
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
((x + w <= 320 - 8 && y + h <= 240 - 8)) || lf_fail "the caption leaves no margin: $box"
((x >= 160 && y >= 180 && h <= 24 && w >= 40)) || lf_fail "the caption is not a line in the lower right: $box"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_written_section option | grep -E '^(fade|cap)=')" "fade=
cap=True" "fading and the caption stored"
lf_pass
