#!/bin/bash
# A list of 100,000 photos: the program starts on it, toggles its frame and shows it in the list view;
# the edit box holds the list only while the list view shows, and what is typed there counts, also
# across a window re-creation, and is what the close writes.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 64x48 xc:navy "$LF_APP/a.jpg" && convert -size 48x64 xc:olive "$LF_APP/b.jpg" ||
  lf_fail "cannot make the photos"
{
  printf 'C:\\app\\a.jpg\r\nC:\\app\\b.jpg\r\n'
  awk 'BEGIN { for (i = 3; i <= 100000; ++i) printf "C:\\Users\\lumi\\Pictures\\2024\\IMG_%07d.jpg\r\n", i }'
} >"$LF_APP/Lumiframe.csv"
{ lf_section window; lf_option int=600000 Last=0; } | lf_ini
lf_start

lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
form=$(lf_do wait-window TForm1 --visible)
memo=$(lf_do find-child "$form" Edit)
lf_expect_eq "$(lf_do text "$memo")" "" "the hidden edit box's text"

lf_do tray rdown >/dev/null
lf_do choose "リスト表示" >/dev/null
lf_do wait-window "$memo" --visible >/dev/null
shown=$(lf_do text "$memo" | tr -d '\r')
lf_expect_eq "$(wc -l <<<"$shown")" 100000 "lines in the list view"
lf_expect_eq "$(sed -n '1p;100000p' <<<"$shown")" 'C:\app\a.jpg
C:\Users\lumi\Pictures\2024\IMG_0100000.jpg' "first and last line in the list view"
lf_do type "$memo" 'C:\app\typed.jpg' --enter

# The frame makes a new window: its edit box shows the list as typed.
form=$(lf_window_setting "ボーダーを表示" "$form")
memo=$(lf_do find-child "$form" Edit)
lf_do wait-window "$memo" --visible >/dev/null
lf_expect_eq "$(lf_do text "$memo" | tr -d '\r' | sed '/^$/d' | tail -n 1)" 'C:\app\typed.jpg' \
  "last line after the re-creation"

lf_do tray rdown >/dev/null
lf_do choose "リスト表示" >/dev/null
lf_do wait-window "$memo" --hidden >/dev/null
lf_expect_eq "$(lf_do text "$memo")" "" "the edit box's text once the list view is closed"

lf_do tray rdown >/dev/null
lf_do choose "終了" >/dev/null
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(wc -l <"$LF_APP/Lumiframe.csv")" 100001 "lines written"
lf_expect_eq "$(tail -n 1 "$LF_APP/Lumiframe.csv")" $'C:\\app\\typed.jpg\r' "the typed line, written"
lf_pass
