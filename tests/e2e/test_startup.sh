#!/bin/bash
# Start-up with an empty list, as a user sees it: no taskbar button, the tray icon at once, the
# first-run prompt before the main window, then the main window; "終了" ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
lf_setup
lf_csv
lf_start

app=$(lf_do wait-window TApplication)
lf_expect_eq "$(lf_info "$app" exstyle)" 0x80 "extended style of the hidden owner window"
lf_expect_eq "$(lf_info "$app" text)" Lumiframe "title of the hidden owner window"

# The prompt comes from FormCreate: the icon is there already, the main window is not shown yet.
prompt="情報
表示する写真が登録されていません。画像を登録してください。
表示できる画像は　jpg bmp のどちらかです。
画像選択画面では複数同時に選択できるようになっています。

画像は後から登録＆削除できますので、とりあえず二個以上適当なものを選択してみてください。

今すぐ登録しますか？（登録しなかった場合は何も表示されません）"
lf_expect_eq "$(lf_do box)" "$prompt" "first-run prompt"
lf_expect_eq "$(lf_do box-buttons)" "6 はい(&Y)
7 いいえ(&N)" "buttons of the first-run prompt"
form=$(lf_do wait-window TForm1)
lf_expect_eq "$(lf_info "$form" visible)" 0 "main window visible during the prompt"
lf_do wait-tray present "$form"
lf_do wait-tip Lumiframe
lf_screenshot first-run-prompt >/dev/null

lf_do answer no

lf_do wait-window "$form" --visible >/dev/null
info=$(lf_do window-info "$form")
lf_expect_eq "$(sed -n 's/^owner_class=//p' <<<"$info")" TApplication "owner of the main window"
exstyle=$(sed -n 's/^exstyle=//p' <<<"$info")
((exstyle & 0x40000)) && lf_fail "the main window has WS_EX_APPWINDOW ($exstyle)"
lf_expect_eq "$(sed -n 's/^text=//p' <<<"$info")" "" "caption of the main window"
lf_do find-child "$form" TImage >/dev/null
memo=$(lf_do find-child "$form" Edit)
lf_expect_eq "$(lf_info "$memo" visible)" 0 "list view visible at start"

opt=$(lf_do wait-window Toption --title "Lumiframe-[OPTION]")
lf_expect_eq "$(lf_info "$opt" visible)" 0 "options window visible at start"
lf_expect_eq "$(lf_info "$opt" owner_class)" TApplication "owner of the options window"
lf_screenshot started >/dev/null

lf_do tray rdown
lf_do choose "終了"
lf_do wait-tray absent "$form"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
[[ -f $LF_APP/Lumiframe.ini ]] || lf_fail "no settings file was written"
[[ -f $LF_APP/Lumiframe.csv && ! -s $LF_APP/Lumiframe.csv ]] || lf_fail "the list file is not empty"
lf_pass
