#!/bin/bash
# While the first-run prompt is open the options window does not exist yet: "オプション画面表示",
# "ウィンドウ" and "壁紙チェンジャー" from the tray menu must not fail, and "終了" then ends the
# program cleanly with a settings file that leaves the options window's keys out.
source "$(dirname "$0")/lib.sh"
lf_setup
lf_csv
lf_start

lf_do box >/dev/null
form=$(lf_do wait-window TForm1)
lf_do wait-tray present "$form"

for command in "オプション画面表示" "モード選択/ウィンドウ" "モード選択/壁紙チェンジャー"; do
  lf_do tray rdown
  lf_do choose "$command"
  lf_driver box --caption Lumiframe --timeout 1 >/dev/null 2>&1 &&
    lf_fail "an error box opened after $command"
  lf_expect_contains "$(lf_do box --caption 情報)" "表示する写真が登録されていません。" \
    "the box open after $command"
done
lf_driver wait-window Toption --timeout 1 >/dev/null 2>&1 && lf_fail "an options window exists during the prompt"

lf_do tray rdown
lf_do choose "終了"
lf_do wait-tray absent "$form"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
ini=$(lf_read_cp932 "$LF_APP/Lumiframe.ini")
grep -qx 'mode=B' <<<"$ini" || lf_fail "the settings file has no mode=B: $ini"
grep -q 'optionWin' <<<"$ini" && lf_fail "the settings file has options window keys: $ini"
lf_pass
