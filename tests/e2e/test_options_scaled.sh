#!/bin/bash
# On a screen at 150 % (LogPixels 144) the options window's layout and font are 1.5 times their
# layout values and nothing is cut; its stored size is in layout units, scaled when applied and
# unscaled when written. The photo window keeps its stored client size in pixels, its list memo's
# font scales, and so do the boxes' margins, icon and font. A move to a monitor at another DPI
# (WM_DPICHANGED) lays the options window out again for that DPI, while the photo window keeps its
# client size. Wine 8 takes the screen's DPI from HKCU\Control Panel\Desktop LogPixels, and shows it to
# every program whatever its manifest, so the manifest's text is checked by test_imports.
source "$(dirname "$0")/lib.sh"
lf_setup
lf_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f ||
  lf_fail "cannot set LogPixels"
convert -size 160x120 xc:gray "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
stored=$(lf_section window H=180 W=240 T=60 L=40; lf_section optionWin H=230 W=410 T=200 L=300
  lf_option int=600000)
lf_ini <<<"$stored"

at144="msctls_trackbar32 84,12,506,50
msctls_trackbar32 84,72,506,110
Static 12,12 font=-18 透明度
Static 12,84 font=-18 タイマー
Static 312,120 font=-18 ( 調整範囲 0.5秒 ～　10分 )
Static 96,120 font=-18 現在は10分間隔です
Button 84,168,314,266 font=-18 画像の大きさ
Button 120,204,290,230 font=-18 高さを変えない
Button 120,228,290,254 font=-18 幅を変えない"
# The layout's own values, as at 96 DPI.
at96=$(lf_options_layout_96 現在は10分間隔です)

start() {
  lf_start
  form=$(lf_do wait-window TForm1 --visible)
  lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
  opt=$(lf_open_options)
}
quit() {
  lf_do tray rdown
  lf_do choose "終了"
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
  lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.ini")" "$stored" "settings written $1"
}
memo_font() { lf_do layout "$form" | sed -n 's/^Edit .* font=\([-0-9]*\) .*/\1/p'; }

start
lf_expect_eq "$(lf_layout "$opt" | sort)" "$(sort <<<"$at144")" "options window at 144 DPI"
lf_expect_eq "$(lf_info "$opt" rect)" 300,200,915,545 "options window's bounds from W=410 H=230"
lf_expect_eq "$(lf_info "$form" client)" 240,180 "photo window's client area"
lf_expect_eq "$(memo_font)" -18 "list memo's font"
lf_screenshot options-144 >/dev/null

lf_do tray rdown
lf_do choose "バージョン"
lf_do box >/dev/null
box=$(lf_layout "$(lf_do wait-window '#32770')")
lf_expect_eq "$(sed -n 1p <<<"$box")" "Static 18,18" "the box's icon at its margin"
lf_expect_contains "$box" "Static 84,18 font=-18 『Lumiframe ver 1.3.1』" "the box's text"
lf_do layout "$(lf_do wait-window '#32770')" | grep -q '^Static 18,18,66,66 ' ||
  lf_fail "the box's icon is not 48 pixels wide"
[[ $box == *"(outside)"* || $box == *"(cut)"* ]] && lf_fail "the box cuts a control: $box"
lf_screenshot box-144 >/dev/null
lf_do answer no
quit "at 144 DPI"

# The same file opens the same way; then the windows move to a screen at 96 DPI and back.
start
lf_expect_eq "$(lf_info "$opt" rect)" 300,200,915,545 "options window's bounds at the second start"
lf_do dpi-change "$opt" 96 144
lf_expect_eq "$(lf_layout "$opt" | sort)" "$(sort <<<"$at96")" "options window moved to 96 DPI"
lf_expect_eq "$(lf_info "$opt" rect)" 300,200,710,430 "options window's bounds at 96 DPI"
lf_do dpi-change "$form" 96 144
lf_expect_eq "$(lf_info "$form" client)" 240,180 "photo window's client area at 96 DPI"
lf_expect_eq "$(memo_font)" -12 "list memo's font at 96 DPI"
lf_screenshot moved-96 >/dev/null
lf_do dpi-change "$opt" 144 96
lf_expect_eq "$(lf_layout "$opt" | sort)" "$(sort <<<"$at144")" "options window back at 144 DPI"
lf_do dpi-change "$form" 144 96
lf_expect_eq "$(lf_info "$form" client)" 240,180 "photo window's client area back at 144 DPI"
quit "after the moves"
lf_pass
