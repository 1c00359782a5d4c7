#!/bin/bash
# Enter on a photo whose type no program is associated with says so in the standard error box;
# after OK the program goes on, and a type given a program again is opened. The version box's notes,
# a .txt that no program opens (the test prefix ties none to it), are refused the same way.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 80x60 xc:blue "$LF_APP/a.jpg" && convert -size 80x60 xc:red "$LF_APP/b.jpg" ||
  lf_fail "cannot make the photos"
echo notes >"$LF_APP/Lumiframe.txt"
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg'
lf_ini <<'EOF2'
[option]
int=600000
Last=0
EOF2
lf_wine reg delete 'HKCR\.jpg' /f
lf_wine reg query 'HKCR\.jpg' && lf_fail "the prefix still ties .jpg to a program"
lf_wine reg query 'HKCR\.txt' && lf_fail "the prefix ties .txt to a program"
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
enter() { lf_do post "$form" 0x100 0x0D 0; }  # WM_KEYDOWN, VK_RETURN

enter
lf_expect_eq "$(lf_do box --caption Lumiframe)" 'Lumiframe
C:\app\a.jpg を開くプログラムが関連付けられていません.' "error box"
lf_expect_eq "$(lf_do box-buttons)" "1 OK" "buttons of the error box"
lf_do answer ok
lf_next 'C:\app\b.jpg'

lf_wine reg add 'HKCR\.jpg' /ve /t REG_SZ /d lfphoto /f || lf_fail "cannot tie .jpg to a program"
lf_record_opens lfphoto
enter
lf_poll "the photo to be opened" test -s "$LF_OPENED"
lf_expect_eq "$(tr -d '\r' <"$LF_OPENED")" 'C:\app\b.jpg' "what Enter opened"
lf_expect_eq "$(lf_do box-count)" 0 "boxes after the photo was opened"

lf_do tray rdown
lf_do choose "バージョン"
lf_version_box >/dev/null
lf_do answer yes
lf_expect_eq "$(lf_do box --caption Lumiframe)" 'Lumiframe
C:\app\Lumiframe.txt を開くプログラムが関連付けられていません.' "error box of the notes"
lf_do answer ok

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
