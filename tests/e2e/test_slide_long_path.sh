#!/bin/bash
# A photo whose full path is longer than MAX_PATH (260 characters) is there: the step shows it, in the
# window and as the wallpaper, and never offers it for removal as a missing file.
source "$(dirname "$0")/lib.sh"
lf_setup
part=folder-with-a-name-long-enough-to-take-a-fifth-of-the-path
dir=$LF_APP/$part/$part/$part/$part/$part
mkdir -p "$dir" && convert -size 400x100 xc:maroon "$dir/wide.jpg" || lf_fail "cannot make the photo"
long="C:\\app\\$part\\$part\\$part\\$part\\$part\\wide.jpg"
((${#long} > 260)) || lf_fail "the path is only ${#long} characters"
lf_csv "$long"
{ lf_section window; lf_option int=600000 Last=0; } | lf_ini
no_box() { lf_driver box --timeout 1 >/dev/null 2>&1 && lf_fail "a box is open: $1"; return 0; }
lf_start
form=$(lf_do wait-window TForm1 --visible)
# The window keeps its height of 200 and takes the photo's 4:1.
fitted() { [[ $(lf_info "$form" client) == 800,200 ]]; }
lf_poll "the window to fit the photo" fitted
no_box "after the window step"
lf_do tray rdown >/dev/null
lf_do choose "モード選択/壁紙チェンジャー" >/dev/null
lf_do tray rdown >/dev/null
lf_do choose "次を表示" >/dev/null
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
lf_poll "the wallpaper" test -s "$wallpaper"
lf_expect_eq "$(od -An -t d4 -j 18 -N 4 "$wallpaper" | tr -d ' ')" 400 "width of the wallpaper"
no_box "after the wallpaper step"
lf_do tray rdown >/dev/null
lf_do choose "終了" >/dev/null
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.csv")" "$long" "the list kept"
lf_pass
