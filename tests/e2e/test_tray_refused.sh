#!/bin/bash
# Started before the taskbar takes icons (as at sign-in), the program still gets its icon: the
# shell's tray refuses the first eight adds, more than the start's own window re-creations try, and
# the icon comes by a later try, with the tip of the photo shown meanwhile; a restarted taskbar then
# gets it again.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 80x60 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
LF_COUNTED=1 LF_PROBE_TRAY_REFUSALS=8 lf_start

form=$(lf_do wait-window TForm1 --visible)
# One try a second after the last re-creation of the window.
LF_TIMEOUT=20 lf_do wait-tray present "$form"
lf_expect_eq "$(lf_do tray-refusals | sed -n 's/^refused=//p')" 8 "adds refused"
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
lf_expect_eq "$(lf_do tips | grep -c Lumiframe)" 1 "icons of the program"

lf_do taskbar-restart
lf_do wait-tray present "$form"
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'

lf_do tray rdown
lf_do choose "終了"
lf_do wait-tray absent "$form"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
