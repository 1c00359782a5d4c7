#!/bin/bash
# Photos stand as their Exif orientation says. Window mode fits the window to the turned size (a
# 64x48 photo turned a quarter fits as 48x64; one turned 180 degrees keeps 64x48); wallpaper mode
# writes the turned pixels with the turned width and height.
source "$(dirname "$0")/lib.sh"
lf_setup

# Copies a JPEG with an Exif block right after its SOI: IFD0 holding only the orientation.
#   tag_photo IN OUT ORIENTATION II|MM
tag_photo() {
  local tiff
  if [[ $4 == II ]]; then
    tiff="II\\x2a\\x00\\x08\\x00\\x00\\x00\\x01\\x00\\x12\\x01\\x03\\x00\\x01\\x00\\x00\\x00\\x0$3\\x00\\x00\\x00"
  else
    tiff="MM\\x00\\x2a\\x00\\x00\\x00\\x08\\x00\\x01\\x01\\x12\\x00\\x03\\x00\\x00\\x00\\x01\\x00\\x0$3\\x00\\x00"
  fi
  { printf '\xff\xd8\xff\xe1\x00\x22Exif\x00\x00'; printf "$tiff"'\x00\x00\x00\x00'; tail -c +3 "$1"; } >"$2"
}

# 64x48, red above, blue below.
convert -size 64x24 xc:red -size 64x24 xc:blue -append -quality 95 "$LF_DIR/stored.jpg" ||
  lf_fail "cannot make the photo"
tag_photo "$LF_DIR/stored.jpg" "$LF_APP/quarter.jpg" 6 II
tag_photo "$LF_DIR/stored.jpg" "$LF_APP/half.jpg" 3 MM
tag_photo "$LF_DIR/stored.jpg" "$LF_APP/wall.jpg" 6 MM
lf_expect_eq "$(identify -format '%[EXIF:Orientation] ' "$LF_APP/quarter.jpg" "$LF_APP/half.jpg" \
  "$LF_APP/wall.jpg")" "6 3 6 " "orientations as ImageMagick reads them"

lf_csv 'C:\app\quarter.jpg' 'C:\app\half.jpg' 'C:\app\wall.jpg'
# No border, so the client size is the window size read from the file.
lf_ini <<'EOF'
[window]
W=300
H=200
[option]
int=600000
Last=0
Bord=
EOF
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
lf_start

form=$(lf_do wait-window TForm1 --visible)

lf_do wait-tip 'Lumiframe【C:\app\quarter.jpg】'
# Shown 48x64: (48 * 200) / 64.
lf_expect_eq "$(lf_info "$form" client)" 150,200 "client size for the photo turned a quarter"
lf_screenshot quarter >/dev/null

lf_next 'C:\app\half.jpg'
# (64 * 200) / 48 = 266.67
lf_expect_eq "$(lf_info "$form" client)" 266,200 "client size for the photo turned 180 degrees"
lf_screenshot half >/dev/null

lf_do tray rdown
lf_do choose "モード選択/壁紙チェンジャー"
lf_do wait-window "$form" --hidden >/dev/null
lf_do wait-tip 'Lumiframe【C:\app\wall.jpg】'

# The header's width, height and depth, then the first and last pixel of the bottom row (B,G,R).
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
px() { od -An -tu1 -j"$2" -N3 "$1" | xargs; }
[[ $(head -c 2 "$wallpaper") == BM ]] || lf_fail "the wallpaper is not a bitmap"
w=$(u32 "$wallpaper" 18) h=$(u32 "$wallpaper" 22) off=$(u32 "$wallpaper" 10)
bits=$(od -An -tu2 -j28 -N2 "$wallpaper" | tr -d ' ')
lf_expect_eq "$w $h $bits" "48 64 24" "size and depth of the turned wallpaper"
lf_expect_eq "$(stat -c %s "$wallpaper")" "$((off + 48 * 3 * 64))" "file size of the turned wallpaper"
# Turned clockwise, the stored top (red) is on the right, the bottom (blue) on the left.
read -r b g r <<<"$(px "$wallpaper" "$off")"
((b > 235 && g < 16 && r < 16)) || lf_fail "the wallpaper's bottom-left pixel is $b,$g,$r, not blue"
read -r b g r <<<"$(px "$wallpaper" "$((off + 47 * 3))")"
((b < 16 && g < 16 && r > 235)) || lf_fail "the wallpaper's bottom-right pixel is $b,$g,$r, not red"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
