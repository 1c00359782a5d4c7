#!/bin/bash
# Steering the slideshow by hand: "前を表示" walks back through the photos shown (and, with nothing
# shown before, to the list's previous entry), "次を表示" then forward through them before new ones;
# "一時停止" holds the ticks while the commands still step, and registering (files, a folder, a drop)
# leaves it on; the photo window's keys and wheel do the same (a fast spin makes one extra step at
# most), Enter opens the photo in its program but starts nothing that is no photo, and a double click
# on the tray icon brings the covered window to the front.
source "$(dirname "$0")/lib.sh"
lf_setup
# More photos than a spin has notches, so that a step per notch cannot wrap round to an allowed photo.
names=(a b c d e f g h i j k l)
entries=()
for name in "${names[@]}" more/m folder/n more/o; do
  mkdir -p "$(dirname "$LF_APP/$name")" &&
    convert -size 80x60 "xc:#$((RANDOM % 9))0$((RANDOM % 9))" "$LF_APP/$name.jpg" || lf_fail "cannot make the photos"
done
for name in "${names[@]}"; do entries+=("C:\\app\\$name.jpg"); done
lf_csv "${entries[@]}"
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
step 前を表示 l  # nothing shown before a: the list's previous entry, wrapping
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
step 次を表示 e
held() {
  local until=$((SECONDS + $1))
  while ((SECONDS < until)); do
    lf_expect_contains "$(lf_do tips)" 'Lumiframe【C:\app\e.jpg】' "the photo while paused, $2"
    sleep 0.3
  done
}
held 3 "after the slider"
register_file() {
  lf_do tray rdown
  lf_do choose "画像登録"
  lf_do file-dialog 'C:\app\more\m.jpg'
}
register_folder() {
  lf_do tray rdown
  lf_do choose "フォルダを登録"
  lf_do file-dialog --title 'さぁフォルダ登録だ！！' 'C:\app\folder'
  lf_do answer ok
}
register_drop() {
  lf_do drop "$form" 'C:\app\more\o.jpg'
  lf_do answer ok
}
for how in file folder drop; do
  register_$how
  held 2 "after registering a $how"
done
# Resumed, the next step comes one interval later.
lf_do tray rdown
lf_do choose "一時停止"
lf_do wait-tip 'Lumiframe【C:\app\f.jpg】' >/dev/null
lf_do slider 1 set 600000

# Keys and wheel on the photo window (WM_KEYDOWN 0x100, WM_MOUSEWHEEL 0x20A).
key() { lf_do post "$form" 0x100 "$1" 0; }
key 0x27 && lf_do wait-tip 'Lumiframe【C:\app\g.jpg】' >/dev/null  # right
key 0x22 && lf_do wait-tip 'Lumiframe【C:\app\h.jpg】' >/dev/null  # page down
key 0x25 && lf_do wait-tip 'Lumiframe【C:\app\g.jpg】' >/dev/null  # left
key 0x21 && lf_do wait-tip 'Lumiframe【C:\app\f.jpg】' >/dev/null  # page up
lf_do post "$form" 0x20A $((-120 << 16 & 0xFFFFFFFF)) 0 && lf_do wait-tip 'Lumiframe【C:\app\g.jpg】' >/dev/null
lf_do post "$form" 0x20A $((120 << 16)) 0 && lf_do wait-tip 'Lumiframe【C:\app\f.jpg】' >/dev/null
# Ten notches at once: the first step and at most one more (g, then maybe h), never further.
lf_do post "$form" 0x20A $((-120 << 16 & 0xFFFFFFFF)) 0 10
moved() { [[ $(lf_do tips) != *'C:\app\f.jpg'* ]]; }
spun() { local t; t=$(lf_do tips); [[ $t == *'C:\app\g.jpg'* || $t == *'C:\app\h.jpg'* ]]; }
lf_poll "the spin's step" moved
until=$((SECONDS + 2))
while ((SECONDS < until)); do
  spun || lf_fail "a fast spin made more than two steps: $(lf_do tips)"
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

# Enter on an entry that is no photo opens nothing: not a program (a batch file, named like a photo
# too), not a document with a program of its own. Each fails as a step, and stays the one shown.
printf 'echo ran> C:\\app\\ran.txt\r\n' >"$LF_APP/a.jpg.bat"
echo notes >"$LF_APP/notes.txt"
lf_record_opens txtfile
: >"$opened"
lf_csv 'C:\app\a.jpg.bat' 'C:\app\notes.txt' 'C:\app\a.jpg'
lf_ini <<'EOF2'
[option]
int=600000
Last=0
EOF2
lf_start
form=$(lf_do wait-window TForm1 --visible)
for _ in bat txt; do
  lf_do box >/dev/null
  lf_do answer ok
  key 0x0D
  lf_do tray rdown
  lf_do choose "次を表示"
done
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
key 0x0D
lf_poll "the photo to be opened" test -s "$opened"
until=$((SECONDS + 2))
while ((SECONDS < until)); do
  [[ -e $LF_APP/ran.txt ]] && lf_fail "Enter ran a batch file"
  sleep 0.2
done
lf_expect_eq "$(tr -d '\r' <"$opened")" 'C:\app\a.jpg' "what Enter opened"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
