#!/bin/bash
# After the taskbar restarts, the icon comes back with the tip it had, so wallpaper mode and a
# hidden window stay reachable.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 80x60 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
lf_do taskbar-restart
lf_do wait-tray present "$form"
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
lf_expect_eq "$(lf_do tips | grep -c Lumiframe)" 1 "icons of the program after the restart"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
