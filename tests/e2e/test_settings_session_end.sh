#!/bin/bash
# The end of the Windows session keeps what changed since the start: when the main window is told
# the session ends, both files are written at once, without any box, each whatever became of the
# other. A settings file held by another program at start reads as the defaults, and neither the
# end of the session nor "終了" writes those over it.
source "$(dirname "$0")/lib.sh"
lf_setup
ini=$LF_APP/Lumiframe.ini
csv=$LF_APP/Lumiframe.csv
for p in a b c; do convert -size 80x60 xc:gray "$LF_APP/$p.jpg" || lf_fail "cannot make a photo"; done
lf_csv 'C:\app\a.jpg'
lf_option int=600000 Bord= | lf_ini
lf_start

lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
lf_do wait-window TForm1 --visible >/dev/null
lf_do tray rdown
lf_do choose "画像登録"
lf_do file-dialog 'C:\app\b.jpg'
lf_do tray rdown
lf_do choose "ウィンドウ設定/最前面表示"

lf_expect_eq "$(lf_do end-session TForm1)" "query=1" "answer to the end of the session"
lf_expect_eq "$(lf_read_cp932 "$csv")" 'C:\app\a.jpg
C:\app\b.jpg' "list file at the end of the session"
lf_expect_eq "$(lf_written_section option)" "$(lf_option int=600000 Bord= Top=True)" \
  "[option] at the end of the session"
lf_expect_contains "$(lf_read_cp932 "$ini")" "$(lf_section optionWin)" \
  "settings file at the end of the session"
lf_driver box --timeout 1 >/dev/null 2>&1 && lf_fail "a box was shown at the end of the session"

# A settings file that cannot be written: the list file is written all the same.
cp "$ini" "$LF_DIR/ini.before"
lf_lock_ini
lf_do tray rdown
lf_do choose "画像登録"
lf_do file-dialog 'C:\app\c.jpg'
lf_expect_eq "$(lf_do end-session TForm1)" "query=1" "answer to the end of the session"
lf_expect_eq "$(lf_read_cp932 "$csv")" 'C:\app\a.jpg
C:\app\b.jpg
C:\app\c.jpg' "list file at the end of the session with a settings file that cannot be written"
lf_ini_unchanged || lf_fail "the settings file that cannot be written changed"
lf_unlock_ini
lf_driver box --timeout 1 >/dev/null 2>&1 && lf_fail "a box was shown at the end of the session"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"

# The settings file held with no sharing at start: the program runs on the defaults ("Last" 1
# shows the second photo first) and leaves the file as it was.
cp "$ini" "$LF_DIR/ini.before"
cp "$csv" "$LF_DIR/csv.before"
lf_hold 'C:\app\Lumiframe.ini' --exclusive
lf_start
lf_do wait-tip 'Lumiframe【C:\app\b.jpg】'
lf_release
lf_expect_eq "$(lf_do end-session TForm1)" "query=1" "answer to the end of the session"
cmp -s "$ini" "$LF_DIR/ini.before" || lf_fail "the end of the session wrote over the settings file"
cmp -s "$csv" "$LF_DIR/csv.before" || lf_fail "the list file changed at the end of the session"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
cmp -s "$ini" "$LF_DIR/ini.before" || lf_fail "\"終了\" wrote over the settings file"
lf_pass
