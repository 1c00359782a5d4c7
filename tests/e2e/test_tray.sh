#!/bin/bash
# The tray icon: its tip names the photo, a right click opens the whole menu, a double click brings
# back the window hidden by a click on the photo, the version box opens the homepage only on Yes, and
# "終了" removes the icon and ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 80x60 xc:red "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF'
[option]
mini=True
EOF
# What ShellExecute opens for a web address is recorded instead of browsed to.
opened=$WINEPREFIX/drive_c/opened.txt
handler="\"$(lf_winpath "$LF_BUILD/driver.exe")\" record C:\\opened.txt \"%1\""
for scheme in http https; do
  lf_wine reg add "HKCR\\$scheme\\shell\\open\\command" /ve /t REG_SZ /d "$handler" /f ||
    lf_fail "cannot register the $scheme handler"
done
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
box=$(lf_version_box)
lf_expect_eq "$(wc -l <<<"$box")" 7 "lines of the version box with its caption"
address=$(sed -n '6s/.*\[\(.*\)\].*/\1/p' <<<"$box")
lf_do answer no

lf_do tray rdown
lf_do choose "バージョン"
lf_do answer esc

lf_do tray rdown
lf_do choose "バージョン"
lf_do answer yes
lf_poll "the homepage to be opened" test -s "$opened"

lf_do tray rdown
lf_do choose "終了"
lf_do wait-tray absent "$form"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
# Only the Yes opened anything.
lf_expect_eq "$(tr -d '\r' <"$opened")" "$address" "addresses opened"
lf_pass
