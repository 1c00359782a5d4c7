#!/bin/bash
# Starts without a settings file. A close chosen from the tray while the first-run prompt is open ends
# the program cleanly and writes the file without the options window's keys (that window does not
# exist yet). A second start shows the defaults: the window at (50,50) with a client area of 300x200
# inside its frame, not top-most, opaque, in window mode, the options window at (200,200) sized
# 400x220; "終了" then writes every key in the order of the settings write.
source "$(dirname "$0")/lib.sh"
# Waits here for the program to end, so that $(lf_wait_exit) finds its exit code.
reap() { lf_poll "the program to end" lf_not_running; }
lf_setup
ini=$LF_APP/Lumiframe.ini
lf_csv
lf_start

lf_do box >/dev/null
form=$(lf_do wait-window TForm1)
lf_do wait-tray present "$form"
lf_expect_eq "$(lf_info "$form" client)" 300,200 "client area during the first-run prompt"
lf_do tray rdown
lf_do choose "終了"
reap
lf_expect_eq "$(lf_wait_exit)" 0 "exit code of a close during the first-run prompt"
lf_expect_eq "$(lf_read_cp932 "$ini")" "$(lf_section window; lf_option)" \
  "settings written during the first-run prompt"

rm -f "$ini"
lf_start
lf_do answer no
form=$(lf_do wait-window TForm1 --visible)
info=$(lf_do window-info "$form")
lf_expect_eq "$(grep -E '^(topmost|client|layered)=' <<<"$info")" "topmost=0
client=300,200
layered=0" "main window with the defaults"
style=$(sed -n 's/^style=//p' <<<"$info")
((style & 0x00C00000)) || lf_fail "the main window has no frame (style $style)"
IFS=, read -r l t r b <<<"$(sed -n 's/^rect=//p' <<<"$info")"
[[ $l,$t == 50,50 ]] && ((r - l > 300 && b - t > 200)) ||
  lf_fail "the frame is not around the client area at (50,50): $l,$t,$r,$b"

lf_do tray rdown
lf_expect_contains "$(lf_do menu)" "  [x] ウィンドウ
  [ ] 壁紙チェンジャー
  -
  [ ] 元の壁紙に戻す (disabled)
[ ] ウィンドウ設定
  [x] ボーダーを表示
  [ ] 最前面表示
  [ ] クリックで最小化" "tray menu"
lf_do choose "オプション画面表示"
opt=$(lf_do wait-window Toption --visible)
lf_expect_eq "$(lf_info "$opt" rect)" 200,200,600,420 "options window bounds"
lf_screenshot defaults >/dev/null

lf_do tray rdown
lf_do choose "終了"
reap
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$ini")" "$(lf_section window; lf_section optionWin; lf_option)" \
  "settings file written from scratch"
lf_pass
