#!/bin/bash
# "ランダムに表示": the photos come in passes that show each once; the choice is stored as "rnd"
# after the seed's keys, and the pass under way goes on after a restart with the same list, so the
# photos before and after it are all different. Off again, the list's order goes on after the photo
# shown last. A photo can also be moved by dragging it, and its new place is stored; a press that moves
# less than the drag distance stays a click. A list changed while the program was not running, even
# with its count kept, starts a new pass.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || lf_fail "xdotool is missing (scripts/bootstrap installs it)"
lf_setup
names=(p0 p1 p2 p3 p4 p5 p6 p7)
entries=()
for name in "${names[@]}"; do
  convert -size 64x48 xc:gray "$LF_APP/$name.jpg" || lf_fail "cannot make the photos"
  entries+=("C:\\app\\$name.jpg")
done
lf_csv "${entries[@]}"
lf_ini <<'EOF2'
[window]
T=100
L=100
[option]
int=600000
Last=0
mini=True
EOF2
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\p0.jpg】' >/dev/null
lf_do tray rdown
lf_do choose "ランダムに表示"
lf_do tray rdown
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu x ' ' x ' ' x)" "menu with random order on"
lf_do menu-close

shown() { lf_do tips | grep -o 'C:\\app\\p[0-9]\.jpg'; }
seen=()
next_new() {
  local before now deadline=$((SECONDS + LF_TIMEOUT))
  before=$(shown)
  lf_do tray rdown
  lf_do choose "次を表示"
  while now=$(shown) && [[ $now == "$before" ]]; do
    ((SECONDS < deadline)) || lf_fail "no new photo after 次を表示 (the pass repeated $now?)"
    sleep 0.1
  done
  for s in "${seen[@]}"; do [[ $s == "$now" ]] && lf_fail "$now shown twice in one pass"; done
  seen+=("$now")
}
for _ in 1 2 3 4; do next_new; done

# A press that moves less than the drag distance is a click: hide on click is on, so the window hides
# where it was. The pointer is put where the press is, so that no move the system makes up from it
# is a drag.
rect=$(lf_info "$form" rect)
image=$(lf_do find-child "$form" TImage)
IFS=, read -r il it ir ib < <(lf_info "$image" rect)
cx=$(((ir - il) / 2)) cy=$(((ib - it) / 2))
xdotool mousemove $((il + cx)) $((it + cy)) || lf_fail "xdotool cannot move the pointer"
lf_do post "$image" 0x201 1 $((cy << 16 | cx))              # WM_LBUTTONDOWN
lf_do post "$image" 0x200 1 $(((cy + 1) << 16 | (cx + 1)))  # WM_MOUSEMOVE, the button down
lf_do post "$image" 0x202 0 $(((cy + 1) << 16 | (cx + 1)))  # WM_LBUTTONUP
lf_do wait-window "$form" --hidden >/dev/null
lf_expect_eq "$(lf_info "$form" rect)" "$rect" "the window's place after a click"
lf_do tray dblclk
lf_do wait-window "$form" --visible >/dev/null

# A drag moves the window and is no click: hide on click is on, yet the window stays.
read -r l t _ < <(lf_info "$form" rect | tr , ' ')
deadline=$((SECONDS + LF_TIMEOUT))
while :; do
  IFS=, read -r il it ir ib < <(lf_info "$image" rect)
  x=$(((il + ir) / 2)) y=$(((it + ib) / 2))
  xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + 20)) $((y + 10)) mousemove $((x + 60)) $((y + 40)) \
    mouseup 1 || lf_fail "xdotool cannot drag"
  if [[ $(lf_info "$form" rect | cut -d, -f1,2) == "$((l + 60)),$((t + 40))" ]]; then
    lf_expect_eq "$(lf_info "$form" visible)" 1 "window shown after the drag"
    break
  fi
  ((SECONDS < deadline)) || lf_fail "the drag did not move the window: $(lf_info "$form" rect)"
  # A real drag whose moves were lost is a click, and hides the window: bring it back and retry.
  if [[ $(lf_info "$form" visible) == 0 ]]; then
    lf_do tray dblclk
    lf_do wait-window "$form" --visible >/dev/null
  fi
  sleep 0.3
  read -r l t _ < <(lf_info "$form" rect | tr , ' ')
done
read -r l t _ < <(lf_info "$form" rect | tr , ' ')

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_contains "$(lf_written_section option)" "rnd=True" "random order stored"
lf_expect_contains "$(lf_written_section window)" "T=$t
L=$l" "the dragged window's place stored"
lf_expect_contains "$(lf_read_cp932 "$LF_APP/${LF_EXE%.exe}.ini" | tail -4)" "[randomPass]" "the pass stored last"

lf_start
form=$(lf_do wait-window TForm1 --visible)
first() { [[ -n $(shown) ]]; }
lf_poll "the first photo after the restart" first
now=$(shown)
for s in "${seen[@]}"; do [[ $s == "$now" ]] && lf_fail "$now shown again after the restart"; done
seen+=("$now")
for _ in 1 2 3; do next_new; done
lf_expect_eq "${#seen[@]}" 8 "photos of the pass"

lf_do tray rdown
lf_do choose "ランダムに表示"
before=$(shown)
lf_do tray rdown
lf_do choose "次を表示"
n=${before//[^0-9]/}
lf_do wait-tip "Lumiframe【C:\\app\\p$(((n + 1) % 8)).jpg】" >/dev/null
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_contains "$(lf_written_section option)" "rnd=" "random order off"

# A long list's pass (its unshown set longer than a plain settings value) goes on as well: each step
# takes one entry from it, across the restart.
for ((i = 0; i < 10000; i++)); do echo "C:\\app\\p$((i % 8)).jpg"; done | sed 's/$/\r/' >"$LF_APP/${LF_EXE%.exe}.csv"
unshown() {
  lf_read_cp932 "$LF_APP/${LF_EXE%.exe}.ini" | sed -n 's/^unshown=//p' | fold -w1 |
    awk 'BEGIN { for (i = 0; i < 16; i++) bits[sprintf("%x", i)] = (i % 2) + int(i / 2) % 2 + int(i / 4) % 2 + int(i / 8) % 2 }
         { n += bits[$0] } END { print n + 0 }'
}
run_steps() {
  lf_start
  lf_do wait-window TForm1 --visible >/dev/null
  lf_poll "the first photo" first
  lf_do tray rdown
  lf_do choose "次を表示"
  lf_do tray rdown
  lf_do choose "終了"
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
}
lf_ini <<'EOF2'
[option]
int=600000
rnd=True
EOF2
run_steps
lf_expect_eq "$(unshown)" 9998 "unshown entries after two steps"
run_steps
lf_expect_eq "$(unshown)" 9996 "unshown entries after two more steps, across the restart"
# Two entries swapped: the same count, another list.
sed -i '1{h;d};2G' "$LF_APP/${LF_EXE%.exe}.csv"
run_steps
lf_expect_eq "$(unshown)" 9998 "unshown entries after two steps of a new pass"
lf_pass
