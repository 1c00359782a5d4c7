#!/bin/bash
# A settings file that cannot be written: "終了" shows the error box naming it, the program stays in
# the tray with its state, and neither file on disk changes (a photo registered meanwhile is not
# lost either). Once the file can be written again, "終了" writes both and ends the program.
source "$(dirname "$0")/lib.sh"
lf_setup
ini=$LF_APP/Lumiframe.ini
csv=$LF_APP/Lumiframe.csv

for p in a b; do convert -size 80x60 xc:gray "$LF_APP/$p.jpg" || lf_fail "cannot make a photo"; done
lf_csv 'C:\app\a.jpg'
# Only [option] is stored, so the first key written ([window] H) must change the file. The frame
# off and the long interval keep the run quiet.
lf_option int=600000 Bord= | lf_ini
cp "$ini" "$LF_DIR/ini.before"
cp "$csv" "$LF_DIR/csv.before"
lf_start

lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
form=$(lf_do wait-window TForm1 --visible)
lf_lock_ini
lf_do tray rdown
lf_do choose "画像登録"
lf_do file-dialog 'C:\app\b.jpg'

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_do box --caption Lumiframe)" 'Lumiframe
C:\app\Lumiframe.ini に書き込めません.' "error box"
lf_expect_eq "$(lf_do box-buttons --caption Lumiframe)" "1 OK" "buttons of the error box"
lf_screenshot write-error >/dev/null
lf_do answer ok --caption Lumiframe
lf_expect_eq "$(lf_do tray-icon)" present "tray icon after the failed close"
lf_expect_eq "$(lf_info "$form" visible)" 1 "main window after the failed close"
lf_not_running && lf_fail "the program ended after the failed close"
lf_ini_unchanged || lf_fail "the settings file changed"
cmp -s "$csv" "$LF_DIR/csv.before" || lf_fail "the list file was written after the settings write failed"

lf_unlock_ini
lf_do tray rdown
lf_do choose "終了"
lf_do wait-tray absent "$form"
lf_poll "the program to end" lf_not_running
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$csv")" 'C:\app\a.jpg
C:\app\b.jpg' "list file"
lf_expect_eq "$(lf_read_cp932 "$ini" | grep -E '^(\[|Last=|int=|Bord=)')" "[option]
Last=0
int=600000
Bord=
[window]
[optionWin]" "settings file after the second close"
lf_pass
