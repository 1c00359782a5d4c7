#!/bin/bash
# Wallpaper mode: choosing it hides the window and applies the next photo at once; each step
# writes C:\windows\LFWallpaper.bmp (24-bit for a colour photo, 8-bit with a grey table for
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
lf_do wait-tip 'Lumiframe【C:\app\g.jpg】'

lf_do tray rdown
lf_do choose "リスト表示"
lf_expect_eq "$(lf_do box)" "情報
壁紙チェンジャーモードでは利用できません。" "refusal of the list view"
lf_do answer ok
memo=$(lf_do find-child "$form" Edit)
lf_expect_eq "$(lf_info "$memo" visible)" 0 "list view visible after the refusal"

# Prints "width height bits colours-used table-is-grey(1/0) first-pixel-BGR" after checking the
# header's fixed fields and the sizes. The file is read as unsigned bytes with od.
bmp_facts() {
  local -a b
  read -r -d '' -a b < <(od -An -v -tu1 "$1")
  local n=${#b[@]}
  ((n >= 54)) || { echo "short file ($n bytes)" >&2; return 1; }
  # Little-endian unsigned integer of $2 bytes at offset $1; signed with a third argument.
  le() {
    local v=0 i
    for ((i = $2 - 1; i >= 0; i--)); do v=$((v << 8 | b[$1 + i])); done
    [[ -n ${3:-} ]] && ((v >= 1 << (8 * $2 - 1))) && v=$((v - (1 << (8 * $2))))
    echo "$v"
  }
  ((b[0] == 66 && b[1] == 77)) || { echo "signature" >&2; return 1; }
  local size=$(le 2 4) off=$(le 10 4) w=$(le 18 4 s) h=$(le 22 4 s) bits=$(le 28 2) img=$(le 34 4)
  local used=$(le 46 4)
  ((size == n)) || { echo "file size field $size, file $n" >&2; return 1; }
  local fixed="$(le 6 2) $(le 8 2) $(le 14 4) $(le 26 2) $(le 30 4) $(le 38 4) $(le 42 4) $(le 50 4)"
  [[ $fixed == "0 0 40 1 0 0 0 0" ]] || { echo "fixed fields: $fixed" >&2; return 1; }
  local stride=$(((w * bits / 8 + 3) / 4 * 4)) entries=0
  ((bits == 8)) && entries=$used
  ((off == 54 + 4 * entries)) || { echo "pixel offset $off" >&2; return 1; }
  ((img == stride * h && n == off + img)) || { echo "pixel size $img" >&2; return 1; }
  local grey=1 i t
  for ((i = 0; i < entries; i++)); do
    t=$((54 + 4 * i))
    ((b[t] == b[t + 1] && b[t + 1] == b[t + 2] && b[t + 3] == 0)) || grey=0
  done
  local px=$off
  ((bits == 8)) && px=$((54 + 4 * b[off]))
  printf '%s %s %s %s %s %02x%02x%02x\n' "$w" "$h" "$bits" "$used" "$grey" "${b[px]}" "${b[px + 1]}" "${b[px + 2]}"
}

facts=$(bmp_facts "$wallpaper") || lf_fail "the wallpaper file is not a sound bitmap"
read -r w h bits used grey px <<<"$facts"
lf_expect_eq "$w $h $bits $grey" "40 30 8 1" "size, depth and grey table of the greyscale wallpaper"
((used == 236 || used == 256)) || lf_fail "the grey wallpaper has $used table entries"
# The bottom row of the white-to-black gradient is black.
((0x${px:0:2} < 16)) || lf_fail "the bottom-left pixel of the grey wallpaper is $px, not black"
lf_wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper
lf_expect_contains "$(tr -d '\r' <"$LF_DIR/wine.log")" 'C:\windows\LFWallpaper.bmp' "wallpaper setting"
lf_expect_eq "$(lf_info "$form" visible)" 0 "main window visible in wallpaper mode"

lf_next 'C:\app\c.jpg'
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
