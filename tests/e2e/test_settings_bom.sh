#!/bin/bash
# A settings file an editor saved with a byte-order mark (Notepad's UTF-16 LE "Unicode", or UTF-8):
# read, written back in its own encoding and checked like any other, so 終了 keeps the settings.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 64x48 xc:navy "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
ini=$LF_APP/Lumiframe.ini
for encoding in UTF-16LE UTF-8; do
  # The window's section first: to Windows, the UTF-8 mark is part of its first line.
  { printf '\xEF\xBB\xBF'; printf '[window]\r\nT=60\r\nL=70\r\n[option]\r\nint=$4E20\r\nalp=200\r\n'; } |
    iconv -f UTF-8 -t "$encoding" >"$ini"
  mark=$(head -c 2 "$ini" | od -An -tx1 | tr -d ' ')
  lf_start
  lf_do wait-window TForm1 --visible >/dev/null
  lf_do tray rdown >/dev/null
  lf_do choose "終了" >/dev/null
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code with a $encoding settings file"
  lf_expect_eq "$(head -c 2 "$ini" | od -An -tx1 | tr -d ' ')" "$mark" "the mark of the $encoding file"
  text=$(iconv -f "$encoding" -t UTF-8 "$ini" | sed 's/\r$//')
  for line in T=60 L=70 int=20000 alp=200; do
    grep -qxF "$line" <<<"$text" || lf_fail "the $encoding settings file has no line $line: $text"
  done
done
lf_pass
