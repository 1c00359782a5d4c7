#!/bin/bash
# Random order with the next step prepared ahead: preparing takes nothing from the order, so a pass
# of 12 photos shows each of them once, "前を表示" walks back through exactly what was shown, and
# "次を表示" walks the same way forward again. Each photo has a width of its own, and the window's
# size shows which one is drawn: the same for the same tip each time.
source "$(dirname "$0")/lib.sh"
lf_setup
entries=()
for i in $(seq -w 0 11); do
  convert -size $((40 + i))x40 xc:gray "$LF_APP/p$i.jpg" || lf_fail "cannot make the photos"
  entries+=("C:\\app\\p$i.jpg")
done
lf_csv "${entries[@]}"
lf_ini <<'EOF2'
[option]
int=600000
Last=0
EOF2
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\p00.jpg】' >/dev/null
lf_do tray rdown
lf_do choose "ランダムに表示"

shown() { lf_do tips | grep -o 'C:\\app\\p[0-9]*\.jpg'; }
# Chooses $1 and prints the photo it brought, which differs from the one before, and the client size.
step() {
  local before now deadline=$((SECONDS + LF_TIMEOUT))
  before=$(shown)
  lf_do tray rdown
  lf_do choose "$1"
  while now=$(shown) && [[ $now == "$before" ]]; do
    ((SECONDS < deadline)) || lf_fail "no new photo after $1 (still $now)"
    sleep 0.1
  done
  echo "$now $(lf_info "$form" client)"
}
pass=()
for _ in "${entries[@]}"; do pass+=("$(step "次を表示")"); done
lf_expect_eq "$(printf '%s\n' "${pass[@]%% *}" | sort)" "$(printf '%s\n' "${entries[@]}" | sort)" \
  "the photos of one pass, each once (shown: ${pass[*]})"
for ((i = ${#pass[@]} - 2; i >= 0; i--)); do
  lf_expect_eq "$(step "前を表示")" "${pass[i]}" "photo $i of the pass, stepping back"
done
for ((i = 1; i < ${#pass[@]}; i++)); do
  lf_expect_eq "$(step "次を表示")" "${pass[i]}" "photo $i of the pass, forward again"
done
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
