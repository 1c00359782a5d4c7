#!/bin/bash
# How stored values are read, one start each: "Last" picks the first photo shown (1 of three shows
# index 1, 3 wraps to 0, -7 counts as 0); "Bord" is on only for "True" exactly; "mode" other than "A"
# is wallpaper mode; "int" takes hexadecimal prefixes and falls back to the default for anything
# else. What "終了" writes back shows the value each setting ended up with.
source "$(dirname "$0")/lib.sh"
lf_setup
ini=$LF_APP/Lumiframe.ini
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
for p in a b c; do convert -size 80x60 xc:gray "$LF_APP/$p.jpg" || lf_fail "cannot make a photo"; done

# Writes the [option] section from the key=value arguments and starts; waits for the first step's
# tip, then for the main window it re-created on the way.
start_with() {
  local tip=$1
  shift
  rm -f "$ini" "$wallpaper"
  lf_option "$@" | lf_ini
  lf_start
  lf_do wait-tip "Lumiframe【$tip】"
  form=$(lf_do wait-window TForm1)
}

# "終了", then the [option] section as written must be the one of the key=value arguments.
exit_and_expect() {
  local what=$1
  shift
  lf_do tray rdown
  lf_do choose "終了"
  lf_poll "the program to end" lf_not_running
  lf_expect_eq "$(lf_wait_exit)" 0 "$what: exit code"
  lf_expect_eq "$(lf_written_section option)" "$(lf_option "$@")" "$what: [option] written"
}

# The long interval keeps "Last" where the first step put it.
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg' 'C:\app\c.jpg'
start_with 'C:\app\b.jpg' Last=1 int=600000 Bord=true
lf_do wait-window "$form" --visible >/dev/null
style=$(lf_info "$form" style)
((style & 0x00C00000)) && lf_fail "\"Bord\" \"true\" left the frame on (style $style)"
exit_and_expect "Last 1, Bord true" Last=1 int=600000 Bord=

start_with 'C:\app\a.jpg' Last=3 int=600000 mode=a
lf_do wait-window "$form" --hidden >/dev/null
[[ -s $wallpaper ]] || lf_fail "\"mode\" \"a\" wrote no wallpaper"
exit_and_expect "Last 3, mode a" Last=0 int=600000 mode=B

start_with 'C:\app\a.jpg' Last=-7 int=600000
exit_and_expect "Last -7" Last=0 int=600000

# One photo: however many steps run, "Last" stays 0.
lf_csv 'C:\app\a.jpg'
for int in '$2710' 0x2710 12a ''; do
  start_with 'C:\app\a.jpg' Last=1 int="$int"
  exit_and_expect "int \"$int\"" Last=0 int=10000
done
lf_pass
