#!/bin/bash
# The options window on a fresh start: the first opening shows the defaults and changes nothing;
# the opacity slider makes the main window layered and back; the arrow and page keys move the
# sliders by their line and page sizes; the close box hides the window and the menu shows it again;
# the interval slider's right end is 10 minutes; the settings write stores what the window set. At
# 96 DPI its controls and font are the layout's own.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 160x120 gradient:green-yellow "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
opt=$(lf_do wait-window Toption --title "Lumiframe-[OPTION]")

open_options() {
  lf_do tray rdown
  lf_do choose "オプション画面表示"
  lf_do wait-window "$opt" --visible >/dev/null
}
# The interval caption is the fourth label of the window.
caption() { lf_do text "$(lf_do find-child "$opt" Static --index 3)"; }
opacity() { lf_do window-info "$form" | grep -E '^(layered|alpha)='; }
both_bars() { echo "$(lf_do slider 0 get) $(lf_do slider 1 get)"; }

open_options
lf_expect_eq "$(both_bars)" "255 10000" "sliders at the first opening"
lf_expect_eq "$(caption)" "現在は10秒間隔です" "interval caption at the first opening"
radios="[ ] 幅を変えない
[x] 高さを変えない"
lf_expect_eq "$(lf_do radio-state)" "$radios" "radio buttons at the first opening"
lf_expect_eq "$(opacity)" "layered=0" "main window after the first opening"
lf_screenshot options >/dev/null
# At 96 DPI the controls stand exactly where the layout puts them, in its font.
lf_expect_eq "$(lf_layout "$opt" | sort)" "$(lf_options_layout_96 現在は10秒間隔です | sort)" \
  "options window's layout"

# A click on the checked button changes nothing.
lf_do click "高さを変えない"
lf_expect_eq "$(lf_do radio-state)" "$radios" "radio buttons after a click on the checked one"

lf_do slider 0 set 150
lf_expect_eq "$(opacity)" "layered=1
alpha=150" "opacity at slider 150"
lf_do slider 0 set 255
lf_expect_eq "$(opacity)" "layered=0" "opacity back at slider 255"

# The close box only hides; the next opening reads the main window again.
lf_do close "$opt"
lf_do wait-window "$opt" --hidden >/dev/null
lf_expect_eq "$(lf_do tray-icon)" present "tray icon after closing the options window"
open_options
lf_expect_eq "$(lf_do slider 0 get)" 255 "opacity slider after reopening"
lf_expect_eq "$(opacity)" "layered=0" "opacity after reopening"

# Keys: each row is a key and the positions of both sliders after it was pressed on each.
while read -r key alpha interval; do
  lf_do slider 0 key "$key"
  lf_do slider 1 key "$key"
  lf_expect_eq "$(both_bars)" "$alpha $interval" "sliders after $key"
done <<'EOF'
left 254 9000
pgup 252 8998
up 251 7998
pgdn 253 8000
down 254 9000
right 255 10000
left 254 9000
EOF
lf_expect_eq "$(opacity)" "layered=1
alpha=254" "opacity moved by keys"
lf_expect_eq "$(caption)" "現在は9秒間隔です" "interval caption moved by keys"
lf_do slider 0 key end
lf_expect_eq "$(opacity)" "layered=0" "opacity at the end key"

lf_do slider 1 set 600000
lf_expect_eq "$(lf_do slider 1 get)" 600000 "interval slider at its right end"
lf_expect_eq "$(caption)" "現在は10分間隔です" "interval caption at the right end"

lf_do click "幅を変えない"
lf_expect_eq "$(lf_do radio-state)" "[x] 幅を変えない
[ ] 高さを変えない" "radio buttons after choosing the width"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
ini=$(lf_read_cp932 "$LF_APP/Lumiframe.ini")
for line in alp=255 int=600000 pos=yoko; do
  grep -qxF "$line" <<<"$ini" || lf_fail "the settings file has no line $line: $ini"
done
# The options window's place, from the defaults its creation read, shown or not.
lf_expect_eq "$(awk '/^\[/ { s = $0; next } s == "[optionWin]"' <<<"$ini" | sort)" "H=220
L=200
T=200
W=400" "options window keys of the settings file"
lf_pass
