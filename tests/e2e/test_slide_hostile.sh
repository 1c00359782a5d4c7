#!/bin/bash
# A photo of a few kilobytes whose scans repeat would keep the decoder, and with it the whole program,
# busy for minutes; it is refused with a decoder error instead, in the paint of window mode and in the
# step of wallpaper mode, and the program goes on.
source "$(dirname "$0")/lib.sh"
lf_setup

# A 4096 x 4096 greyscale progressive JPEG: a DC scan, then $1 AC scans of 11 bytes each.
many_scan_jpeg() {
  local i z15='\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\xff\xd8\xff\xdb\x00\x43\x00'
  for ((i = 0; i < 64; i++)); do printf '\x01'; done
  printf '\xff\xc2\x00\x0b\x08\x10\x00\x10\x00\x01\x01\x11\x00'
  printf "\\xff\\xc4\\x00\\x14\\x00\\x01$z15\\x00\\xff\\xc4\\x00\\x14\\x10\\x01$z15\\x00"
  printf '\xff\xda\x00\x08\x01\x01\x00\x00\x00\x00\x00'
  for ((i = 0; i < $1; i++)); do printf '\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00\x00'; done
  printf '\xff\xd9'
}
many_scan_jpeg 3000 >"$LF_APP/many.jpg"
convert -size 60x40 xc:green "$LF_APP/ok.jpg" || lf_fail "cannot make the photo"
lf_csv 'C:\app\ok.jpg' 'C:\app\many.jpg'
# A window that shows the photo at 600 x 600 decodes it at 2/8, so every scan is read; at 1/8
# only its DC scan would be, and there is nothing to refuse.
lf_ini <<'EOF2'
[window]
W=600
H=600
[option]
int=600000
EOF2
menu() {
  lf_do tray rdown
  lf_do choose "$1"
}
error_box() {
  lf_expect_eq "$(lf_do box --caption Lumiframe)" "Lumiframe"$'\n'"$1" "error box"
  lf_do answer ok
}
lf_start

form=$(lf_do wait-window TForm1 --visible)
error_box "JPEG エラー #19."
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\many.jpg】' "tip after the refused paint"
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\ok.jpg】'

# The mode's own step comes to the refused photo; so does a later "次を表示".
menu "モード選択/壁紙チェンジャー"
lf_do wait-window "$form" --hidden >/dev/null
error_box "JPEG エラー #19."
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\ok.jpg】'
menu "次を表示"
error_box "JPEG エラー #19."
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\ok.jpg】'

menu "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
