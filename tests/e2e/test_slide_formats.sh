#!/bin/bash
# Photos that are neither JPEG nor bitmap go to the system's decoders, whatever their name says:
# in wallpaper mode a PNG's transparent pixels lie over black, and a paletted GIF, a 16-bit TIFF, a
# grey PNG (an 8-bit wallpaper with a grey table), a PNG named .jpg, a TIFF turned by its orientation
# tag and an icon (its largest size) show their pixels; a cut PNG and a HEIC file (Wine has no codec
# for it) end the step in one box naming the file and the decoder's code, the wallpaper staying the
# last good one. In window mode transparent pixels show the window's background colour.
source "$(dirname "$0")/lib.sh"
lf_setup
# Right half blue at half opacity, left half opaque red.
convert -size 20x30 xc:'rgba(255,0,0,1)' -size 20x30 xc:'rgba(0,0,255,0.5)' +append \
  "PNG32:$LF_APP/alpha.png" &&
  convert -size 30x10 xc:'rgb(0,128,0)' -size 30x10 xc:yellow -append "$LF_APP/pal.gif" &&
  convert -size 24x16 xc:'rgb(10%,50%,90%)' -depth 16 -compress none "$LF_APP/deep.tif" &&
  convert -size 16x16 gradient:white-black -colorspace Gray -depth 8 -define png:color-type=0 \
    "$LF_APP/grey.png" &&
  convert -size 12x8 xc:'rgb(200,100,50)' "PNG24:$LF_APP/png.jpg" &&
  convert -seed 5 -size 700x700 xc: +noise Random "PNG24:$LF_APP/big.png" &&
  convert -size 24x8 xc:red -size 24x8 xc:blue -append -orient RightTop "$LF_APP/turned.tif" &&
  convert -size 48x48 xc:'rgb(0,0,255)' -define icon:auto-resize=16,48 "$LF_APP/icon.ico" &&
  convert -size 300x300 -seed 7 plasma:fractal "PNG24:$LF_DIR/whole.png" &&
  convert -size 20x30 xc:'rgba(0,0,0,0)' -size 20x30 xc:'rgb(255,255,255)' +append \
    "PNG32:$LF_APP/face.png" || lf_fail "cannot make the photos"
lf_expect_eq "$(identify -format '%[tiff:photometric] %z' "$LF_APP/deep.tif") $(identify -format '%[type] %z' \
  "$LF_APP/grey.png")" "RGB 16 Grayscale 8" "the TIFF and the grey PNG as ImageMagick reads them"
head -c "$(($(stat -c %s "$LF_DIR/whole.png") / 2))" "$LF_DIR/whole.png" >"$LF_APP/cut.png"
# A TIFF whose header reads but whose one strip lies past the file's end: its pixels fail only once
# they are asked for, as a cut file's do on Windows.
convert -size 40x30 xc:red -depth 8 -compress none -define tiff:rows-per-strip=30 "$LF_DIR/strip.tif" &&
  perl -e '
    local $/; open F, "<", $ARGV[0] or die; binmode F; my $b = <F>; close F;
    substr($b, 0, 2) eq "II" or die "not little-endian";
    my $ifd = unpack("V", substr($b, 4, 4)); my $n = unpack("v", substr($b, $ifd, 2)); my $hit;
    for my $i (0 .. $n - 1) {
      my $e = $ifd + 2 + 12 * $i; my ($tag, $type, $count) = unpack("vvV", substr($b, $e, 8));
      if ($tag == 273 && $count == 1) { substr($b, $e + 8, 4) = pack("V", 0x7FFFFF00); $hit = 1 }
    }
    $hit or die "no StripOffsets"; open F, ">", $ARGV[1] or die; binmode F; print F $b;' \
    "$LF_DIR/strip.tif" "$LF_APP/strip.tif" || lf_fail "cannot make the TIFF without its strip"
# A HEIC file's start: its ftyp box (brand heic) and an empty meta box.
printf '\0\0\0\x18ftypheic\0\0\0\0mif1heic\0\0\0\x08meta' >"$LF_APP/x.heic"
lf_csv 'C:\app\alpha.png' 'C:\app\pal.gif' 'C:\app\deep.tif' 'C:\app\grey.png' 'C:\app\png.jpg' \
  'C:\app\big.png' 'C:\app\turned.tif' 'C:\app\icon.ico' 'C:\app\cut.png' 'C:\app\x.heic' 'C:\app\face.png' \
  'C:\app\strip.tif'
lf_ini <<'EOF'
[option]
int=600000
Last=0
mode=B
Bord=
EOF
# The window's background colour, distinct from every pixel of the photos.
lf_wine reg add 'HKCU\Control Panel\Colors' /v ButtonFace /d '10 200 30' /f ||
  lf_fail "cannot set the button face colour"
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
# "W H BITS" of the wallpaper's header.
header() { echo "$(od -An -tu4 -j18 -N8 "$wallpaper" | xargs) $(od -An -tu2 -j28 -N2 "$wallpaper" | xargs)"; }
# "R,G,B" of a pixel (from the top left) of a picture ImageMagick reads.
pixel() {
  convert "$1[1x1+$2+$3]" -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}
# Each channel within 2 of the expected one.
near() {
  local got=$1 want=$2 what=$3 i g w
  IFS=, read -ra g <<<"$got"
  IFS=, read -ra w <<<"$want"
  for i in 0 1 2; do
    ((g[i] - w[i] <= 2 && w[i] - g[i] <= 2)) || lf_fail "$what: $got, expected about $want"
  done
}
# $1 is a regular expression.
error_box() {
  local box
  box=$(lf_do box --caption Lumiframe) || exit 1
  [[ $box =~ ^Lumiframe$'\n'$1$ ]] || lf_fail "error box: expected \"$1\", got \"$box\""
  lf_do answer ok
}
lf_start

lf_do wait-tip 'Lumiframe【C:\app\alpha.png】'
lf_poll "the first wallpaper" test -s "$wallpaper"
lf_expect_eq "$(header)" "40 30 24" "size and depth of the PNG's wallpaper"
near "$(pixel "$wallpaper" 3 3)" 255,0,0 "an opaque pixel of the PNG"
near "$(pixel "$wallpaper" 30 20)" 0,0,128 "a half transparent pixel over black"

lf_next 'C:\app\pal.gif'
lf_expect_eq "$(header)" "30 20 24" "size and depth of the GIF's wallpaper"
near "$(pixel "$wallpaper" 5 5)" 0,128,0 "the GIF's upper half"
near "$(pixel "$wallpaper" 5 15)" 255,255,0 "the GIF's lower half"

lf_next 'C:\app\deep.tif'
lf_expect_eq "$(header)" "24 16 24" "size and depth of the 16-bit TIFF's wallpaper"
near "$(pixel "$wallpaper" 10 10)" 26,128,230 "a pixel of the 16-bit TIFF"

lf_next 'C:\app\grey.png'
lf_expect_eq "$(header)" "16 16 8" "size and depth of the grey PNG's wallpaper"
near "$(pixel "$wallpaper" 4 0)" "$(pixel "$LF_APP/grey.png" 4 0)" "the grey PNG's top row"
near "$(pixel "$wallpaper" 4 15)" "$(pixel "$LF_APP/grey.png" 4 15)" "the grey PNG's bottom row"

lf_next 'C:\app\png.jpg'
lf_expect_eq "$(header)" "12 8 24" "size and depth of the PNG named .jpg"
near "$(pixel "$wallpaper" 6 4)" 200,100,50 "a pixel of the PNG named .jpg"

# Larger than what a load reads of a file: read again, whole, for the decode.
(($(stat -c %s "$LF_APP/big.png") > 1048576)) || lf_fail "big.png is not larger than 1 MiB"
lf_next 'C:\app\big.png'
lf_expect_eq "$(header)" "700 700 24" "size and depth of the large PNG's wallpaper"
for at in "0 0" "350 350" "699 699"; do
  read -r x y <<<"$at"
  near "$(pixel "$wallpaper" "$x" "$y")" "$(pixel "$LF_APP/big.png" "$x" "$y")" "the large PNG at $x,$y"
done

# Stored 24x16, red above blue, with the TIFF orientation "turned a quarter clockwise".
lf_next 'C:\app\turned.tif'
lf_expect_eq "$(header)" "16 24 24" "size and depth of the turned TIFF's wallpaper"
near "$(pixel "$wallpaper" 0 12)" 0,0,255 "the turned TIFF's left column"
near "$(pixel "$wallpaper" 15 12)" 255,0,0 "the turned TIFF's right column"

# Of an icon's sizes (16 x 16 first) the largest.
lf_next 'C:\app\icon.ico'
lf_expect_eq "$(header)" "48 48 24" "size and depth of the icon's wallpaper"
near "$(pixel "$wallpaper" 24 24)" 0,0,255 "a pixel of the icon"
good=$(md5sum <"$wallpaper")

for name in cut.png x.heic; do
  lf_do tray rdown
  lf_do choose "次を表示"
  error_box "ファイル C:\\\\app\\\\$name は画像として読めません \\(0x[0-9A-F]{8}\\)"
  lf_do wait-gone '#32770' --visible
  lf_expect_eq "$(md5sum <"$wallpaper")" "$good" "the wallpaper after $name"
done

lf_do tray rdown
lf_do choose "モード選択/ウィンドウ"
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\face.png】'
IFS=, read -r width height <<<"$(lf_info "$form" client)"
IFS=, read -r left top _ <<<"$(lf_info "$form" rect)"
shot=$(lf_screenshot face) || lf_fail "no screenshot"
y=$((top + height / 2))
near "$(pixel "$shot" $((left + width / 4)) $y)" 10,200,30 "a transparent pixel in the window"
near "$(pixel "$shot" $((left + width * 3 / 4)) $y)" 255,255,255 "an opaque pixel in the window"

# Pixels that fail as the window paints: one box, and nothing of the photo drawn.
lf_do tray rdown
lf_do choose "次を表示"
error_box "ファイル C:\\\\app\\\\strip.tif は画像として読めません \\(0x[0-9A-F]{8}\\)"
IFS=, read -r width height <<<"$(lf_info "$form" client)"
IFS=, read -r left top _ <<<"$(lf_info "$form" rect)"
shot=$(lf_screenshot strip) || lf_fail "no screenshot"
for at in "1 1" "$((width / 2)) $((height / 2))" "$((width - 2)) $((height - 2))"; do
  read -r x y <<<"$at"
  near "$(pixel "$shot" $((left + x)) $((top + y)))" 10,200,30 "the window at $x,$y after the failed paint"
done

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
