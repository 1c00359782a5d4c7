#!/bin/bash
# Wallpaper mode with the next photo prepared beside the wallpaper file: a photo replaced on disk
# after its bitmap was prepared shows its new content at its step, and the close leaves no side
# file.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 60x40 xc:green "$LF_APP/a.jpg" && convert -size 30x20 xc:blue "$LF_APP/b.jpg" ||
  lf_fail "cannot make the photos"
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg'
lf_ini <<'EOF2'
[option]
int=600000
Last=0
mode=B
EOF2
# Center: the bitmap is the photo's own size.
lf_wine reg add 'HKCU\Control Panel\Desktop' /v WallpaperStyle /t REG_SZ /d 0 /f
lf_wine reg add 'HKCU\Control Panel\Desktop' /v TileWallpaper /t REG_SZ /d 0 /f
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
side=$wallpaper.next~
bmp_size() { od -An -tu4 -j18 -N8 "$1" | tr -s ' '; }
menu() {
  lf_do tray rdown
  lf_do choose "$1"
}
lf_start
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
lf_expect_eq "$(bmp_size "$wallpaper")" " 60 40" "size of the first wallpaper"

# b.jpg's bitmap is ready beside the wallpaper file; then b.jpg is replaced.
lf_poll "the next bitmap to be prepared" test -s "$side"
lf_expect_eq "$(bmp_size "$side")" " 30 20" "size of the prepared bitmap"
convert -size 50x70 xc:red "$LF_APP/b.jpg" || lf_fail "cannot replace b.jpg"
touch -d '2002-02-02' "$LF_APP/b.jpg"
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\b.jpg】' >/dev/null
lf_expect_eq "$(bmp_size "$wallpaper")" " 50 70" "size of the wallpaper of the replaced photo"

# a.jpg's bitmap is prepared now; the close removes it.
lf_poll "the next bitmap to be prepared" test -s "$side"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
[[ ! -e $side ]] || lf_fail "the side file was left beside the wallpaper file"
lf_pass
