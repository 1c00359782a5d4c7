#!/bin/bash
# The frame and always-on-top commands: each change replaces the main window (new handle, the tray
# icon removed and added with the tip "Lumiframe"), keeps its outer rectangle and the other state;
# a box takes a top-most window out of the top-most group while it is open; the frame's close box
# ends the program like "終了".
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 160x120 gradient:red-blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
# A long interval: after the first step no other one changes the window or the tip.
lf_ini <<'EOF'
[window]
T=100
L=120
W=240
H=180
[option]
int=600000
EOF
lf_start

WS_CAPTION=$((0xC00000)) WS_THICKFRAME=$((0x40000))

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null

# "ボーダーを表示" and "最前面表示" lines of the tray menu.
marks() {
  lf_do tray rdown >/dev/null
  lf_do menu | grep -E 'ボーダーを表示|最前面表示'
  lf_do menu-close
}

# Checks the window against the frame (1/0) and top-most (1/0) it should have, and the outer
# rectangle; prints nothing.
check_window() {
  local win=$1 frame=$2 top=$3 rect=$4 what=$5 info style
  info=$(lf_do window-info "$win")
  style=$(sed -n 's/^style=//p' <<<"$info")
  if ((frame)); then
    ((style & WS_CAPTION && style & WS_THICKFRAME)) || lf_fail "$what: no caption or sizing border ($style)"
  else
    ((style & (WS_CAPTION | WS_THICKFRAME))) && lf_fail "$what: caption or sizing border left ($style)"
  fi
  lf_expect_eq "$(sed -n 's/^topmost=//p' <<<"$info")" "$top" "$what: top-most"
  lf_expect_eq "$(sed -n 's/^visible=//p' <<<"$info")" 1 "$what: visible"
  lf_expect_eq "$(sed -n 's/^rect=//p' <<<"$info")" "$rect" "$what: outer rectangle"
}

# Default settings: frame on, not top-most.
rect=$(lf_info "$form" rect)
framed_client=$(lf_info "$form" client)
# The stored 240 x 180 is the client area inside the frame; the photo has its proportions.
lf_expect_eq "$framed_client" 240,180 "client area at start"
check_window "$form" 1 0 "$rect" "at start"
lf_expect_eq "$(marks)" "  [x] ボーダーを表示
  [ ] 最前面表示" "marks at start"
lf_screenshot framed >/dev/null

# A box leaves a window that is not top-most as it was.
lf_do tray rdown
lf_do choose "バージョン"
lf_do box >/dev/null
lf_do answer no
lf_do tray rdown
lf_do menu >/dev/null
lf_do menu-close
lf_expect_eq "$(lf_info "$form" topmost)" 0 "top-most after a box, when it was not before"

# Two clicks on always on top: on (a new window), then off again as before.
form2=$(lf_window_setting 最前面表示 "$form")
lf_do wait-tray present "$form2"
lf_do wait-tray absent "$form"
check_window "$form2" 1 1 "$rect" "always on top on"
form3=$(lf_window_setting 最前面表示 "$form2")
lf_do wait-tray present "$form3"
check_window "$form3" 1 0 "$rect" "always on top on and off"
lf_expect_eq "$(marks)" "  [x] ボーダーを表示
  [ ] 最前面表示" "marks after two clicks on 最前面表示"
lf_expect_eq "$(lf_do tips)" Lumiframe "tip of the re-added icon"

# Frame off while not top-most: same outer rectangle, the client is all of it.
form4=$(lf_window_setting ボーダーを表示 "$form3")
lf_do wait-tray present "$form4"
lf_do wait-tray absent "$form3"
check_window "$form4" 0 0 "$rect" "frame off, not top-most"
IFS=, read -r l t r b <<<"$rect"
lf_expect_eq "$(lf_info "$form4" client)" "$((r - l)),$((b - t))" "client size without the frame"
lf_expect_eq "$(marks)" "  [ ] ボーダーを表示
  [ ] 最前面表示" "marks after the frame went off"
lf_expect_eq "$(lf_do tips)" Lumiframe "tip after the frame went off"
lf_screenshot frameless >/dev/null

# Top-most without a frame, then the frame on: it stays top-most and the client shrinks again.
form5=$(lf_window_setting 最前面表示 "$form4")
check_window "$form5" 0 1 "$rect" "frameless and top-most"
form6=$(lf_window_setting ボーダーを表示 "$form5")
lf_do wait-tray present "$form6"
check_window "$form6" 1 1 "$rect" "frame on, top-most"
lf_expect_eq "$(lf_info "$form6" client)" "$framed_client" "client size with the frame"
lf_expect_eq "$(marks)" "  [x] ボーダーを表示
  [x] 最前面表示" "marks with frame and top-most"
# And off again while top-most.
form7=$(lf_window_setting ボーダーを表示 "$form6")
check_window "$form7" 0 1 "$rect" "frame off, top-most"
form=$(lf_window_setting ボーダーを表示 "$form7")
lf_do wait-tray present "$form"
check_window "$form" 1 1 "$rect" "frame on again, top-most"

# A box lets go of the top-most place while it is open.
lf_do tray rdown
lf_do choose "バージョン"
lf_do box >/dev/null
lf_expect_eq "$(lf_info "$form" topmost)" 0 "top-most while the version box is open"
lf_do answer no
is_topmost() { [[ $(lf_info "$form" topmost) == 1 ]]; }
lf_poll "the main window to be top-most again after the box" is_topmost

# A click on the frame's close box ends the program like "終了", with both files written.
rm -f "$LF_APP/Lumiframe.ini"
IFS=, read -r l t r b <<<"$(lf_info "$form" rect)"
IFS=, read -r cw ch <<<"$(lf_info "$form" client)"
border=$(((r - l - cw) / 2))
bar=$((b - t - ch - 2 * border))
# A real click, in the middle of the close button at the right end of the caption bar; without
# xdotool, the close that button sends.
if command -v xdotool >/dev/null; then
  xdotool mousemove $((r - border - bar / 2)) $((t + border + bar / 2)) click 1 ||
    lf_fail "cannot click the close box"
else
  lf_log "no xdotool: closing with WM_CLOSE"
  lf_do close "$form"
fi
lf_do wait-tray absent "$form"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
ini=$(lf_read_cp932 "$LF_APP/Lumiframe.ini")
lf_expect_contains "$ini" "Bord=True" "settings file"
lf_expect_contains "$ini" "Top=True" "settings file"
lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.csv")" 'C:\app\a.jpg' "list file"
lf_pass
