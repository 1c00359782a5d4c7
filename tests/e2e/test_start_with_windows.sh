#!/bin/bash
# "Windows の起動時に開始": checked, the value Lumiframe under the user's Run key holds this exe's
# quoted path; unchecked, it is gone. The mark is read from the value at each opening of the menu: a
# value naming a copy elsewhere shows unchecked and checking points it here; a value naming this exe
# in other letter cases shows checked. The key's other values are left alone.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 80x60 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
lf_wine reg add "$run" /v Other /t REG_SZ /d 'C:\other.exe' /f || lf_fail "cannot add a value"
# The data of a value under the Run key, empty when there is none.
run_value() { wine reg query "$run" /v "$1" </dev/null 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
set_value() { lf_wine reg add "$run" /v Lumiframe /t REG_SZ /d "$1" /f || lf_fail "cannot set the value"; }
# The mark the tray menu shows on the item, x or a space.
mark() {
  lf_do tray rdown >/dev/null
  lf_do menu | sed -n 's/^\[\(.\)\] Windows の起動時に開始$/\1/p'
  lf_do menu-close >/dev/null
}
toggle() {
  lf_do tray rdown
  lf_do choose "Windows の起動時に開始"
}
lf_start
lf_do wait-window TForm1 --visible >/dev/null
lf_do wait-tray present

lf_do tray rdown
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu x ' ' ' ' ' ' ' ' ' ')" "tray menu without the value"
lf_do menu-close
toggle
lf_expect_eq "$(run_value Lumiframe)" '"C:\app\Lumiframe.exe"' "value once checked"
lf_expect_eq "$(mark)" x "mark once checked"
toggle
lf_expect_eq "$(run_value Lumiframe)" "" "value once unchecked"
lf_expect_eq "$(mark)" ' ' "mark once unchecked"

set_value '"C:\copy\Lumiframe.exe"'
lf_expect_eq "$(mark)" ' ' "mark with a copy elsewhere in the value"
toggle
lf_expect_eq "$(run_value Lumiframe)" '"C:\app\Lumiframe.exe"' "value once checked over the copy's"
set_value '"c:\APP\lumiframe.EXE"'
lf_expect_eq "$(mark)" x "mark with this exe in other letter cases"

lf_expect_eq "$(run_value Other)" 'C:\other.exe' "the other value"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
# Ending the program leaves the value as the menu set it.
lf_expect_eq "$(run_value Lumiframe)" '"c:\APP\lumiframe.EXE"' "value after the end"
lf_pass
