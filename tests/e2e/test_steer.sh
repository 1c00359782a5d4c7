#!/bin/bash
# Steering the slideshow by hand: "前を表示" walks back through the photos shown (and, with nothing
# shown before, to the list's previous entry), "次を表示" then forward through them before new ones;
# "一時停止" holds the ticks while the commands still step; the photo window's keys and wheel do the
# same (a fast spin makes one extra step at most), Enter opens the photo in its program, and a double
# click on the tray icon brings the covered window to the front.
source "$(dirname "$0")/lib.sh"
lf_setup
for name in a b c d; do convert -size 80x60 "xc:#$((RANDOM % 9))0$((RANDOM % 9))" "$LF_APP/$name.jpg"; done ||
  lf_fail "cannot make the photos"
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg' 'C:\app\c.jpg' 'C:\app\d.jpg'
lf_ini <<'EOF2'
[option]
int=600000
Last=0
EOF2
# What ShellExecute opens for a .jpg is recorded.
opened=$WINEPREFIX/drive_c/opened.txt
lf_wine reg add 'HKCR\.jpg' /ve /t REG_SZ /d lfphoto /f &&
  lf_wine reg add 'HKCR\lfphoto\shell\open\command' /ve /t REG_SZ \
    /d "\"$(lf_winpath "$LF_BUILD/driver.exe")\" record C:\\opened.txt \"%1\"" /f ||
  lf_fail "cannot register the .jpg handler"
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
step() {
  lf_do tray rdown
  lf_do choose "$1"
  lf_do wait-tip "Lumiframe【C:\\app\\$2.jpg】" >/dev/null
}
step 次を表示 b
step 次を表示 c
step 前を表示 b
step 前を表示 a
step 前を表示 d  # nothing shown before a: the list's previous entry, wrapping
step 次を表示 a
step 次を表示 b
step 次を表示 c
step 次を表示 d

# Paused, ticks bring nothing, the commands still step and the pause stays.
lf_do tray rdown
lf_do choose "一時停止"
lf_do tray rdown
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu x ' ' ' ' x)" "menu while paused"
lf_do menu-close
lf_do tray rdown
lf_do choose "オプション画面表示"
opt=$(lf_do wait-window Toption --visible)
lf_do slider 1 set 500  # the interval slider does not resume it
step 次を表示 a
until=$((SECONDS + 3))
while ((SECONDS < until)); do
  lf_expect_contains "$(lf_do tips)" 'Lumiframe【C:\app\a.jpg】' "the photo while paused"
  sleep 0.3
done
# Resumed, the next step comes one interval later.
lf_do tray rdown
lf_do choose "一時停止"
lf_do wait-tip 'Lumiframe【C:\app\b.jpg】' >/dev/null
lf_do slider 1 set 600000

# Keys and wheel on the photo window (WM_KEYDOWN 0x100, WM_MOUSEWHEEL 0x20A).
key() { lf_do post "$form" 0x100 "$1" 0; }
key 0x27 && lf_do wait-tip 'Lumiframe【C:\app\c.jpg】' >/dev/null  # right
key 0x22 && lf_do wait-tip 'Lumiframe【C:\app\d.jpg】' >/dev/null  # page down
key 0x25 && lf_do wait-tip 'Lumiframe【C:\app\c.jpg】' >/dev/null  # left
key 0x21 && lf_do wait-tip 'Lumiframe【C:\app\b.jpg】' >/dev/null  # page up
lf_do post "$form" 0x20A $((-120 << 16 & 0xFFFFFFFF)) 0 && lf_do wait-tip 'Lumiframe【C:\app\c.jpg】' >/dev/null
lf_do post "$form" 0x20A $((120 << 16)) 0 && lf_do wait-tip 'Lumiframe【C:\app\b.jpg】' >/dev/null
# Ten notches at once: the first step and at most one more (c, then maybe d), never further.
lf_do post "$form" 0x20A $((-120 << 16 & 0xFFFFFFFF)) 0 10
spun() { local t; t=$(lf_do tips); [[ $t == *'C:\app\c.jpg'* || $t == *'C:\app\d.jpg'* ]]; }
lf_poll "the spin's step" spun
until=$((SECONDS + 2))
while ((SECONDS < until)); do
  tips=$(lf_do tips)
  [[ $tips == *'C:\app\a.jpg'* || $tips == *'C:\app\b.jpg'* ]] && lf_fail "a fast spin made more than two steps"
  sleep 0.2
done
key 0x20  # space: pause
lf_do tray rdown
lf_expect_eq "$(lf_do menu | grep 一時停止)" "[x] 一時停止" "pause by the space key"
lf_do menu-close
key 0x20
key 0x0D  # Enter
lf_poll "the photo to be opened" test -s "$opened"
lf_expect_contains "$(tr -d '\r' <"$opened")" 'C:\app\' "what Enter opened"

# Shown but not in front (the options window came after it), a double click on the tray icon
# brings the photo to the front.
lf_do tray rdown
lf_do choose "オプション画面表示"
lf_do wait-window "$opt" --visible >/dev/null
front() { [[ $(lf_do foreground) == "$1" ]]; }
front "$form" && lf_fail "the photo window was in front before the double click"
lf_do tray dblclk
lf_poll "the photo window in front" front "$form"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
