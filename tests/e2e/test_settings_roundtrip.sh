#!/bin/bash
# A stored state that differs from every default comes back after a start (position, client size,
# opacity, top-most, wallpaper mode, the photo after "Last", the options window's bounds), and "終了"
# writes the very same file back: every value read is also the value written, the desktop's own
# wallpaper kept as it was. With the frame on,
# the client size survives starts just the same.
source "$(dirname "$0")/lib.sh"
lf_setup
for p in a b c; do convert -size 80x60 xc:gray "$LF_APP/$p.jpg" || lf_fail "cannot make a photo"; done
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg' 'C:\app\c.jpg'
# The frame off keeps the client size as stored; the long interval keeps "Last" where the first
# step put it.
stored=$(lf_section window H=150 W=240 T=120 L=80; lf_section optionWin H=260 W=420 T=300 L=310
  lf_option Last=2 int=600000 alp=150 pos=yoko mode=B Bord= Top=True mini=True
  # The desktop's own wallpaper kept by an earlier start: never replaced by what this start finds.
  printf '%s\n' '[desktop]' kept=True 'Wallpaper=C:\old\sea.bmp' WallpaperStyle=10 TileWallpaper=0)
lf_ini <<<"$stored"
lf_start

# The settings phase re-creates the native window: look for it after the first step.
lf_do wait-tip 'Lumiframe【C:\app\c.jpg】'
form=$(lf_do wait-window TForm1)
lf_do wait-window "$form" --hidden >/dev/null
info=$(lf_do window-info "$form")
lf_expect_eq "$(grep -E '^(topmost|rect|client|layered|alpha)=' <<<"$info")" "topmost=1
rect=80,120,320,270
client=240,150
layered=1
alpha=150" "main window from the stored state"
style=$(sed -n 's/^style=//p' <<<"$info")
((style & 0x00C00000)) && lf_fail "the main window has a frame (style $style)"
[[ -s $WINEPREFIX/drive_c/windows/LFWallpaper.bmp ]] || lf_fail "wallpaper mode wrote no wallpaper"

lf_do tray rdown
lf_expect_contains "$(lf_do menu)" "  [ ] ウィンドウ
  [x] 壁紙チェンジャー" "tray menu"
lf_do choose "オプション画面表示"
opt=$(lf_do wait-window Toption --visible)
lf_expect_eq "$(lf_info "$opt" rect)" 310,300,730,560 "options window bounds"
lf_expect_eq "$(lf_do radio-state)" "[x] 幅を変えない
[ ] 高さを変えない" "size policy shown"
lf_screenshot stored-state >/dev/null

lf_do tray rdown
lf_do choose "終了"
lf_poll "the program to end" lf_not_running
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.ini")" "$stored" "settings written back"

# With the frame on the stored size is still the client's: two starts and closes, keeping either
# side, leave "W" and "H" as they were. The photo has the stored proportions, so the fit keeps both.
convert -size 160x120 xc:gray "$LF_APP/d.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\d.jpg'
for pos in tate yoko; do
  lf_ini <<EOF
[window]
H=180
W=240
T=100
L=120
[option]
int=600000
pos=$pos
mode=A
Bord=True
Top=True
EOF
  for start in 1 2; do
    lf_start
    lf_do wait-tip 'Lumiframe【C:\app\d.jpg】' >/dev/null
    form=$(lf_do wait-window TForm1 --visible)
    lf_expect_eq "$(lf_info "$form" client)" 240,180 "client area at start $start, pos=$pos"
    lf_do tray rdown
    lf_do choose "終了"
    lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
    lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.ini" | sed -n '2,5p')" "H=180
W=240
T=100
L=120" "size and place written after start $start, pos=$pos"
  done
done
lf_pass
