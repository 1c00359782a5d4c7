#!/bin/bash
# The first opening of the options window takes its values from what the settings file gave the
# main window: an opacity below the slider's range rises to 100, an interval below it becomes
# 500 ms (and the slideshow goes on at that pace), a side other than "tate" becomes "yoko"; values
# in range are shown as they are and change nothing. Three runs in one prefix.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 160x120 gradient:red-blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
convert -size 100x160 plasma: "$LF_APP/b.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg'

caption() { lf_do text "$(lf_do find-child "$opt" Static --index 3)"; }
opacity() { lf_do window-info "$form" | grep -E '^(layered|alpha)='; }
# Writes an [option] section of the given lines alone and starts.
start_with() {
  printf '%s\n' '[option]' "$@" | lf_ini
  lf_start
  form=$(lf_do wait-window TForm1 --visible)
}
# What the first opening shows for the settings $1: the sliders, the opacity it leaves, the interval
# caption and the radio buttons.
expect_opening() {
  local from=$1 sliders=$2 alpha=$3 interval=$4 radio=$5
  opt=$(lf_open_options)
  lf_expect_eq "$(lf_do slider 0 get) $(lf_do slider 1 get)" "$sliders" "sliders from $from"
  lf_expect_eq "$(opacity)" "layered=1
alpha=$alpha" "opacity after the opening"
  lf_expect_eq "$(caption)" "$interval" "interval caption from $from"
  lf_expect_eq "$(lf_do radio-state)" "$radio" "radio buttons from $from"
}
quit() {
  lf_do tray rdown
  lf_do choose "終了"
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
  ini=$(lf_read_cp932 "$LF_APP/Lumiframe.ini")
  local line
  for line in "$@"; do
    grep -qxF "$line" <<<"$ini" || lf_fail "the settings file has no line $line: $ini"
  done
}
yoko="[x] 幅を変えない
[ ] 高さを変えない"

# Run 1: everything out of range.
start_with alp=40 int=300 pos=somewhere
lf_expect_eq "$(opacity)" "layered=1
alpha=40" "opacity from alp=40"
expect_opening "alp=40 int=300 pos=somewhere" "100 500" 100 "現在は0.5秒間隔です" "$yoko"
# The slideshow keeps stepping through both photos.
for photo in a b a b; do
  lf_do wait-tip "Lumiframe【C:\\app\\$photo.jpg】" >/dev/null
done
quit alp=100 int=500 pos=yoko

# Run 2: values in range stay as they are.
start_with alp=150 int=20000 pos=yoko
# Without "Last" the first step shows the second photo.
lf_do wait-tip 'Lumiframe【C:\app\b.jpg】' >/dev/null
expect_opening "alp=150 int=20000 pos=yoko" "150 20000" 150 "現在は20秒間隔です" "$yoko"
quit alp=150 int=20000 pos=yoko

# Run 3: -1 is layered yet opaque; the opening finds the slider at 255 already and keeps it so.
start_with alp=-1
lf_expect_eq "$(opacity)" "layered=1
alpha=255" "opacity from alp=-1"
opt=$(lf_open_options)
lf_expect_eq "$(lf_do slider 0 get)" 255 "opacity slider from alp=-1"
lf_expect_eq "$(opacity)" "layered=1
alpha=255" "opacity after the opening"
quit alp=255
lf_pass
