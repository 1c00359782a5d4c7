#!/bin/bash
# Wallpaper mode writes the bitmap at the size Windows shows for the placement the user chose
# (HKCU\Control Panel\Desktop WallpaperStyle and TileWallpaper), read at each step: reduced by area
# average for Fill, Stretch, Fit and Span on the one 1280 x 1024 monitor of the test's Xvfb; at full
# size, with the pixels of a full decode, for Center, tiled and no setting. The same photo again
# with the file untouched is set again without rewriting the file; a file changed by someone else
# is written again.
source "$(dirname "$0")/lib.sh"
lf_setup
seed=1
for name in a b; do
  convert -size 1600x1200 -seed $((seed++)) plasma:fractal -blur 0x0.7 -quality 92 \
    "$LF_APP/$name.jpg" || lf_fail "cannot make the photos"
done
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg'
lf_ini <<'EOF2'
[option]
int=600000
Last=2
mode=B
EOF2
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
desktop='HKCU\Control Panel\Desktop'
lf_start
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null

# Mean absolute difference, in levels of 255, of two pictures of the same size.
mae() { compare -metric MAE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' | awk '{ printf "%.2f", $1 * 255 }'; }

placement() {  # style tile: either may be "-" for a missing value
  lf_wine reg delete "$desktop" /v WallpaperStyle /f
  lf_wine reg delete "$desktop" /v TileWallpaper /f
  [[ $1 == - ]] || lf_wine reg add "$desktop" /v WallpaperStyle /t REG_SZ /d "$1" /f
  [[ $2 == - ]] || lf_wine reg add "$desktop" /v TileWallpaper /t REG_SZ /d "$2" /f
}

shown=a
while read -r label style tile w h; do
  placement "$style" "$tile"
  if [[ $shown == a ]]; then shown=b; else shown=a; fi
  lf_next "C:\\app\\$shown.jpg"
  size=$(identify -format '%w %h' "$wallpaper") || lf_fail "$label: the wallpaper is no bitmap"
  lf_expect_eq "$size" "$w $h" "$label: the wallpaper's size"
  if ((w == 1600)); then
    djpeg -dct float -bmp -outfile "$LF_DIR/full.bmp" "$LF_APP/$shown.jpg"
    lf_expect_eq "$(mae "$wallpaper" "$LF_DIR/full.bmp")" 0.00 "$label: pixels against a full decode"
  else
    convert "$LF_APP/$shown.jpg" -filter Box -resize "${w}x${h}!" "$LF_DIR/ref.png"
    d=$(mae "$wallpaper" "$LF_DIR/ref.png")
    awk -v d="$d" 'BEGIN { exit !(d <= 3) }' || lf_fail "$label: mean difference $d to the box filter"
    lf_log "$label: ${w}x$h, mean difference $d to ImageMagick's box filter"
  fi
done <<'TABLE'
fill 10 0 1366 1024
fit 6 0 1280 960
stretch 2 0 1366 1024
span 22 0 1366 1024
center 0 0 1600 1200
tiled 10 1 1600 1200
none - - 1600 1200
TABLE

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"

# A list of one: the same photo at every step, the file untouched since: set again, not written
# again. A file changed since (another program, another wallpaper tool) is written again.
lf_csv 'C:\app\a.jpg'
placement 10 0
stamp() { stat -c '%i %y' "$wallpaper"; }
set_again() { lf_wine reg query "$desktop" /v Wallpaper && grep -q 'LFWallpaper.bmp' "$LF_DIR/wine.log"; }
next_and_set() {
  lf_wine reg delete "$desktop" /v Wallpaper /f
  : >"$LF_DIR/wine.log"
  lf_do tray rdown
  lf_do choose "次を表示"
  lf_poll "the wallpaper set again" set_again
}
lf_start
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
[[ $(identify -format '%w %h' "$wallpaper") == "1366 1024" ]] || lf_fail "first step after the restart"
before=$(stamp)
next_and_set
lf_expect_eq "$(stamp)" "$before" "the wallpaper file after the same photo"
touch -d '2001-01-01' "$wallpaper"
touched=$(stamp)
next_and_set
[[ $(stamp) != "$touched" ]] || lf_fail "a wallpaper file changed by another was not written again"
lf_expect_eq "$(identify -format '%w %h' "$wallpaper")" "1366 1024" "the rewritten wallpaper's size"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
