#!/bin/bash
# "壁紙の設定/撮影日時を表示" on two monitors: the program places the wallpaper itself, and each monitor's
# picture holds the date its photo was taken in the lower right of that monitor's work area, the margin
# kept; a taskbar 40 pixels high on the primary monitor lifts its caption above it; turned off, the
# bitmap holds the photos' pixels alone. Stored as "wcap".
source "$(dirname "$0")/lib.sh"
lf_setup
lf_two_monitors
convert -size 600x300 xc:'#c83232' "$LF_APP/red.jpg" &&
  convert -size 600x300 xc:'#3232c8' "$LF_APP/blue.jpg" || lf_fail "cannot make the photos"
lf_csv 'C:\app\red.jpg' 'C:\app\blue.jpg'
lf_ini <<'EOF2'
[option]
int=600000
Last=0
mode=B
wmon=True
wcap=True
EOF2
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
lf_start
lf_do wait-tip 'Lumiframe【C:\app\red.jpg】'
form=$(lf_do wait-window TForm1)
lf_poll "the wallpaper to be written" test -s "$wallpaper"

# Where a monitor's part of the bitmap (WxH+X+Y) differs from its own middle pixel: "WxH+X+Y" relative
# to that part, 0x0+... for nowhere.
differs() {
  convert "$wallpaper" -crop "$1" +repage -fill black -fuzz 8% -opaque "$(convert "$wallpaper" -crop "$1" \
    +repage -gravity center -crop 1x1+0+0 -format '%[pixel:p{0,0}]' info:)" -fill white +opaque black \
    -format '%@' info: 2>/dev/null
}
# The caption on each monitor (1280x1024 at 0,0 and 1024x768 at 1280,0 in the bitmap) inside its work
# area, whose right and bottom edges are given for the primary; the second has no taskbar.
captions_inside() {
  local monitor part right bottom w h x y
  for monitor in "1280x1024+0+0 $1 $2" "1024x768+1280+0 1024 768"; do
    read -r part right bottom <<<"$monitor"
    box=$(differs "$part")
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 0)) || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    ((x + w <= right - 8 && y + h <= bottom - 8 && x + w > right - 8 - 4 && y + h > bottom - 8 - 4)) || return 1
    ((x >= right / 2 && y >= bottom * 3 / 4 && h <= 24 && w >= 40)) || return 1
  done
}
lf_expect_eq "$(identify -format '%w %h' "$wallpaper")" "2304 1024" "bitmap size: the virtual screen"
lf_poll "a caption in each monitor's lower right" captions_inside 1280 1024
lf_log "the captions: $(differs 1280x1024+0+0) $(differs 1024x768+1280+0)"
lf_expect_eq "$(lf_do set-work-area "$form" 0,0,1280,984)" 0,0,1280,984 "the work area the program sees"
lf_poll "the primary's caption above its taskbar" captions_inside 1280 984
lf_log "above the taskbar: $(differs 1280x1024+0+0) $(differs 1024x768+1280+0)"

cp "$wallpaper" "$LF_DIR/with-caption.bmp"

lf_do tray rdown
lf_do choose "壁紙の設定/撮影日時を表示"
nocaption() { [[ $(differs 1280x1024+0+0) == 0x0+* && $(differs 1024x768+1280+0) == 0x0+* ]]; }
lf_poll "the wallpaper without the caption" nocaption

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_written_section option | grep -E '^wcap=')" "wcap=" "the caption stored off"
lf_pass
