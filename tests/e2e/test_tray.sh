#!/bin/bash
# The tray icon: its tip names the photo, a right click opens the whole menu, a double click brings
# back the window hidden by a click on the photo, the version box opens the notes beside the exe only
# on Yes, and "終了" removes the icon and ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 80x60 xc:red "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF'
[option]
mini=True
EOF
printf 'notes\r\n' >"$LF_APP/Lumiframe.txt"
lf_record_opens txtfile
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tray present "$form"
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'

lf_do tray rdown --at 640,400
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu x ' ' x)" "tray menu"
lf_screenshot menu >/dev/null
lf_do menu-close

# Hidden by a click on the photo, shown again by a double click on the icon.
lf_do mouse-click "$(lf_do find-child "$form" TImage)"
lf_do wait-window "$form" --hidden >/dev/null
lf_do tray dblclk
lf_do wait-window "$form" --visible >/dev/null

lf_do tray rdown
lf_do choose "バージョン"
lf_version_box >/dev/null
lf_do answer no

lf_do tray rdown
lf_do choose "バージョン"
lf_do answer esc

lf_do tray rdown
lf_do choose "バージョン"
lf_do answer yes
lf_poll "the notes to be opened" test -s "$LF_OPENED"

lf_do tray rdown
lf_do choose "終了"
lf_do wait-tray absent "$form"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
# Only the Yes opened anything.
lf_expect_eq "$(tr -d '\r' <"$LF_OPENED")" 'C:\app\Lumiframe.txt' "files opened"
lf_pass
