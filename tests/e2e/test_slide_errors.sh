#!/bin/bash
# A step that fails shows the error box (caption "Lumiframe", the message with "." added) and leaves
# the slideshow stopped until "次を表示"; the program goes on. In window mode a 0-byte photo is a zero
# divisor in the fit; a file that no decoder reads is named in its box in both modes, and a 0-byte
# photo in wallpaper mode is a decoder error, which then keeps the last wallpaper.
source "$(dirname "$0")/lib.sh"
shopt -s extglob
lf_setup
convert -size 60x40 xc:green "$LF_APP/a.jpg" && convert -size 50x50 xc:blue "$LF_APP/b.jpg" ||
  lf_fail "cannot make the photos"
: >"$LF_APP/z.jpg"
echo "not a photo" >"$LF_APP/t.jpg"
lf_csv 'C:\app\a.jpg' 'C:\app\z.jpg' 'C:\app\t.jpg' 'C:\app\b.jpg'
lf_ini <<'EOF'
[option]
int=600
Last=0
EOF
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
menu() {
  lf_do tray rdown
  lf_do choose "$1"
}
# $1 is a pattern: the decoder's message numbers are those of the JPEG library in use.
error_box() {
  local box
  box=$(lf_do box --caption Lumiframe) || exit 1
  # shellcheck disable=SC2053
  [[ $box == "Lumiframe"$'\n'$1 ]] || lf_fail "error box: expected \"$1\", got \"$box\""
  lf_expect_eq "$(lf_do box-buttons)" "1 OK" "buttons of the error box"
  lf_do answer ok
}
# No step runs by itself: the tip stays and no box comes within more than two intervals.
stays_stopped() {
  sleep 1.5
  lf_expect_eq "$(lf_do tips)" "$1" "tip after the failed step"
  lf_do wait-gone '#32770' --visible
}
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do box --caption Lumiframe >/dev/null
lf_screenshot error-box >/dev/null
error_box "ゼロによる除算."
stays_stopped 'Lumiframe【C:\app\a.jpg】'
menu "次を表示"
error_box 'ファイル C:\\app\\t.jpg は画像として読めません \(0x'+([0-9A-F])'\)'
stays_stopped 'Lumiframe【C:\app\a.jpg】'
lf_screenshot after-errors >/dev/null

# "次を表示" shows b.jpg and re-arms: the ticks go on to a.jpg and fail again on z.jpg.
menu "次を表示"
error_box "ゼロによる除算."
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\a.jpg】' "tip after the ticks"

menu "モード選択/壁紙チェンジャー"
lf_do wait-window "$form" --hidden >/dev/null
menu "次を表示"
error_box 'ファイル C:\\app\\t.jpg は画像として読めません \(0x'+([0-9A-F])'\)'
menu "次を表示"
error_box "JPEG エラー #[1-9]*([0-9])."
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\a.jpg】' "tip after the ticks in wallpaper mode"
# a.jpg is 60x40: its wallpaper is still there.
lf_expect_eq "$(od -An -tu4 -j18 -N8 "$wallpaper" | tr -s ' ')" " 60 40" "size in the wallpaper file"

lf_do wait-tray present "$form"
menu "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
