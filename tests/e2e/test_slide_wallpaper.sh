#!/bin/bash
# Wallpaper mode: choosing it hides the window at once and writes nothing until the next step; each
# step then writes C:\windows\LFWallpaper.bmp (24-bit for a colour photo, 8-bit with a grey table for
# a greyscale one) and makes it the desktop wallpaper, the window staying hidden. The list view is
# refused meanwhile, and "ウィンドウ" brings the window back with the next photo.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 64x48 xc:red "$LF_APP/c.jpg" &&
  convert -size 40x30 gradient:white-black -colorspace Gray "$LF_APP/g.jpg" || lf_fail "cannot make the photos"
lf_csv 'C:\app\c.jpg' 'C:\app\g.jpg'
lf_ini <<'EOF'
[option]
int=600000
Last=0
EOF
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\c.jpg】'
height=$(lf_info "$form" client | cut -d, -f2)
lf_do tray rdown
lf_do choose "モード選択/壁紙チェンジャー"
lf_do wait-window "$form" --hidden >/dev/null
[[ -e $wallpaper ]] && lf_fail "the wallpaper was written before the next step"

lf_do tray rdown
lf_do choose "リスト表示"
lf_expect_eq "$(lf_do box)" "情報
壁紙チェンジャーモードでは利用できません。" "refusal of the list view"
lf_do answer ok
memo=$(lf_do find-child "$form" Edit)
lf_expect_eq "$(lf_info "$memo" visible)" 0 "list view visible after the refusal"

# Prints "width height bits colours-used table-is-grey first-pixel-BGR" after checking the
# header's fixed fields and the sizes.
bmp_facts() {
  python3 - "$1" <<'EOF'
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:2] == b'BM', 'signature'
size, r1, r2, off = struct.unpack_from('<IHHI', d, 2)
hs, w, h, planes, bits, comp, img, xr, yr, used, imp = struct.unpack_from('<IiiHHIIiiII', d, 14)
assert size == len(d), 'file size field %d, file %d' % (size, len(d))
assert (r1, r2, hs, planes, comp, xr, yr, imp) == (0, 0, 40, 1, 0, 0, 0, 0), 'fixed fields'
stride = (w * bits // 8 + 3) // 4 * 4
entries = used if bits == 8 else 0
assert off == 54 + 4 * entries, 'pixel offset %d' % off
assert img == stride * h and len(d) == off + img, 'pixel size'
table = [d[54 + 4 * i:58 + 4 * i] for i in range(entries)]
grey = all(t[0] == t[1] == t[2] and t[3] == 0 for t in table)
px = d[off:off + 3] if bits == 24 else table[d[off]][:3]
print(w, h, bits, used, grey, px.hex())
EOF
}

lf_do tray rdown
lf_do choose "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\g.jpg】'
facts=$(bmp_facts "$wallpaper") || lf_fail "the wallpaper file is not a sound bitmap"
read -r w h bits used grey px <<<"$facts"
lf_expect_eq "$w $h $bits $grey" "40 30 8 True" "size, depth and grey table of the greyscale wallpaper"
((used == 236 || used == 256)) || lf_fail "the grey wallpaper has $used table entries"
# The bottom row of the white-to-black gradient is black.
((0x${px:0:2} < 16)) || lf_fail "the bottom-left pixel of the grey wallpaper is $px, not black"
lf_wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper
lf_expect_contains "$(tr -d '\r' <"$LF_DIR/wine.log")" 'C:\windows\LFWallpaper.bmp' "wallpaper setting"
lf_expect_eq "$(lf_info "$form" visible)" 0 "main window visible in wallpaper mode"

lf_do tray rdown
lf_do choose "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\c.jpg】'
facts=$(bmp_facts "$wallpaper") || lf_fail "the wallpaper file is not a sound bitmap"
read -r w h bits used grey px <<<"$facts"
lf_expect_eq "$w $h $bits $used" "64 48 24 0" "size and depth of the colour wallpaper"
# Blue, green, red bytes of a red photo.
((0x${px:0:2} < 16 && 0x${px:2:2} < 16 && 0x${px:4:2} > 235)) || lf_fail "the colour wallpaper pixel is $px"
lf_expect_eq "$(lf_info "$form" visible)" 0 "main window visible in wallpaper mode"

lf_do tray rdown
lf_do choose "モード選択/ウィンドウ"
lf_do wait-window "$form" --visible >/dev/null
lf_do wait-tip 'Lumiframe【C:\app\g.jpg】'
lf_expect_eq "$(lf_info "$form" client)" "$((40 * height / 30)),$height" "client size for the 40x30 photo"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
