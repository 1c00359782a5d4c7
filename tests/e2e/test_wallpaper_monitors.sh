#!/bin/bash
# Two monitors, the program placing the wallpaper itself: one bitmap over the virtual screen, each
# monitor's rectangle its own photo (the whole photo, over blurred darker bars of itself), shown 1:1
# by the style values the program sets; a display change, a resume, an unlock and a restarted
# taskbar compose it again for the same photos, also while paused; Windows refusing the composed
# bitmap is an error box; back to "Windows の表示方法に従う" the user's style values come back; and
# "元の壁紙に戻す" puts back the desktop's own wallpaper and goes on in the window.
source "$(dirname "$0")/lib.sh"
lf_setup
lf_two_monitors
# Wide photos: on the 1280x1024 monitor the whole photo is 1280x640, bars above and below.
convert -size 600x300 xc:'#c83232' "$LF_APP/red.jpg" &&
  convert -size 600x300 xc:'#3232c8' "$LF_APP/blue.jpg" || lf_fail "cannot make the photos"
lf_csv 'C:\app\red.jpg' 'C:\app\blue.jpg'
lf_ini <<'EOF2'
[option]
int=600000
Last=0
mode=B
wfit=whole
wmon=True
EOF2
# The desktop's own wallpaper and placement before the program.
convert -size 8x8 xc:green "$WINEPREFIX/drive_c/sea.bmp" || lf_fail "cannot make the old wallpaper"
lf_wine reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /t REG_SZ /d 'C:\sea.bmp' /f &&
  lf_wine reg add 'HKCU\Control Panel\Desktop' /v WallpaperStyle /t REG_SZ /d 10 /f &&
  lf_wine reg add 'HKCU\Control Panel\Desktop' /v TileWallpaper /t REG_SZ /d 0 /f ||
  lf_fail "cannot set the old wallpaper"
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
lf_start
# The primary monitor (left) shows the first entry, the second monitor the next.
lf_do wait-tip 'Lumiframe【C:\app\red.jpg】'
# The settings phase makes the native window anew: looked for after the first step.
form=$(lf_do wait-window TForm1)
lf_poll "the wallpaper to be written" test -s "$wallpaper"

# Pixel x,y of the bitmap as "R G B" (rows are stored bottom-up).
pixel() { convert "$wallpaper" -format "%[fx:int(255*u.r+.5)] %[fx:int(255*u.g+.5)] %[fx:int(255*u.b+.5)]" \
  -crop "1x1+$1+$2" +repage info:- 2>/dev/null; }
near() { local -a got=($1) want=($2); local i
  for i in 0 1 2; do ((got[i] - want[i] <= 12 && want[i] - got[i] <= 12)) || return 1; done; }
check_layout() {
  lf_expect_eq "$(identify -format '%w %h' "$wallpaper")" "2304 1024" "bitmap size: the virtual screen"
  lf_expect_eq "$(stat -c %s "$wallpaper")" $((54 + 2304 * 3 * 1024)) "bytes written"
  near "$(pixel 640 512)" "200 50 50" || lf_fail "primary's photo: $(pixel 640 512)"
  near "$(pixel 1792 384)" "50 50 200" || lf_fail "second monitor's photo: $(pixel 1792 384)"
  # Bars: the same colours at about 60 %, above the photo on both monitors.
  near "$(pixel 640 60)" "120 30 30" || lf_fail "primary's bars: $(pixel 640 60)"
  near "$(pixel 1792 40)" "30 30 120" || lf_fail "second monitor's bars: $(pixel 1792 40)"
  # Below the second monitor no monitor shows the bitmap.
}
check_layout
reg_value() { lf_wine reg query 'HKCU\Control Panel\Desktop' /v "$1"
  tr -d '\r' <"$LF_DIR/wine.log" | sed -n "s/^ *$1 *REG_SZ *//p" | tail -1; }
lf_expect_eq "$(reg_value WallpaperStyle) $(reg_value TileWallpaper)" "22 0" "style values while the program places"
lf_screenshot two-monitors >/dev/null

# A display change while paused: composed again for the same photos within 2 s, no step.
lf_do tray rdown
lf_do choose "一時停止"
: >"$wallpaper"
lf_do post "$form" 0x7E 24 0
lf_poll "the wallpaper to be composed again" test -s "$wallpaper"
check_layout
lf_do wait-tip 'Lumiframe【C:\app\red.jpg】'
# A resume from sleep, a session unlock and a restarted taskbar compose it again too.
for event in "post $form 0x218 0x12 0" "post $form 0x2B1 8 0" "taskbar-restart"; do
  : >"$wallpaper"
  lf_do $event
  lf_poll "the wallpaper to be composed again after $event" test -s "$wallpaper"
  check_layout
done

# Windows refusing the composed bitmap is an error, shown as a step's.
: >"$wallpaper"
lf_do wallpaper-refusal on >/dev/null
lf_do post "$form" 0x7E 24 0
lf_expect_eq "$(lf_do box --caption Lumiframe)" "Lumiframe
ファイル C:\\windows\\LFWallpaper.bmp を壁紙に設定できません." "error box of a refused composed bitmap"
check_layout
lf_do answer ok
lf_do wallpaper-refusal off >/dev/null

# Back to Windows' own placement and one photo: the user's values come back.
lf_do tray rdown
lf_do choose "壁紙の設定/モニターごとに別の画像"
lf_do tray rdown
lf_do choose "壁紙の設定/Windows の表示方法に従う"
lf_poll "the style values to come back" test "$(reg_value WallpaperStyle) $(reg_value TileWallpaper)" = "10 0"
lf_expect_contains "$(lf_read_cp932 "$LF_APP/Lumiframe.ini")" "[desktop]
kept=True
Wallpaper=C:\\sea.bmp
WallpaperStyle=10
TileWallpaper=0" "the desktop's own wallpaper kept"

lf_do tray rdown
lf_expect_contains "$(lf_do menu)" "[ ] 壁紙の設定
  [x] Windows の表示方法に従う
  [ ] 画面いっぱいに表示
  [ ] 画像全体を表示 (余白をぼかす)
  -
  [ ] モニターごとに別の画像" "wallpaper submenu"
lf_do menu-close
lf_do tray rdown
lf_do choose "モード選択/元の壁紙に戻す"
lf_do wait-window "$form" --visible >/dev/null
lf_poll "the old wallpaper to come back" test "$(reg_value Wallpaper)" = 'C:\sea.bmp'
lf_expect_eq "$(reg_value WallpaperStyle) $(reg_value TileWallpaper)" "10 0" "old style values"
lf_do tray rdown
lf_expect_contains "$(lf_do menu)" "[ ] 元の壁紙に戻す (disabled)" "nothing kept any more"
lf_do menu-close

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
