#!/bin/bash
# The program killed while "終了" writes the settings, 0 to 100 ms after the first change to the
# folder: the next start finds the old settings file or the whole new one, never an empty or a
# partly written one, and a section of another program's in it stays as it was. LF_KILL_DELAYS (seconds,
# separated by spaces) replaces the sweep's delays; LF_KILL_COUNT=1 counts the bad files instead of
# failing at the first (for the figures in docs/performance.md).
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 64x48 xc:navy "$LF_APP/a.jpg" || lf_fail "cannot make the photo"
ini=$LF_APP/Lumiframe.ini
lf_csv 'C:\app\a.jpg'
old() {
  { lf_section window T=80 L=90; lf_option int=600000 Last=0 alp=200; printf '[other]\nkeep=これは残る\n'; } | lf_ini
}
run() {
  lf_start
  lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
  lf_do tray rdown >/dev/null
  lf_do choose "終了" >/dev/null
}

# The file a close writes when nothing stops it.
old
cp "$ini" "$LF_DIR/old.ini"
run
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
cp "$ini" "$LF_DIR/new.ini"
cmp -s "$LF_DIR/old.ini" "$LF_DIR/new.ini" && lf_fail "the close wrote nothing new"
lf_expect_contains "$(lf_read_cp932 "$ini")" $'[other]\nkeep=これは残る' "the new settings file"

bad=0 runs=0
for delay in ${LF_KILL_DELAYS:-0 0.01 0.02 0.04 0.06 0.08 0.1}; do
  old
  lf_start
  lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
  lf_do tray rdown >/dev/null
  # The menu's last item, by keys, with no wait after them: the watch below must see the first change.
  lf_driver choose "終了" >/dev/null &
  chooser=$!
  deadline=$((SECONDS + LF_TIMEOUT))
  until [[ -e $ini.tmp~ ]] || ! cmp -s "$ini" "$LF_DIR/old.ini"; do
    ((SECONDS < deadline)) || lf_fail "no change to the settings file"
  done
  sleep "$delay"
  kill -9 "$LF_APP_PID" 2>/dev/null
  wait "$chooser" 2>/dev/null
  lf_wait_exit >/dev/null
  wineserver -w </dev/null >/dev/null 2>&1
  ((++runs))
  if ! cmp -s "$ini" "$LF_DIR/old.ini" && ! cmp -s "$ini" "$LF_DIR/new.ini"; then
    cp "$ini" "$LF_DIR/killed-$runs.ini"
    ((++bad))
    [[ ${LF_KILL_COUNT:-} == 1 ]] ||
      lf_fail "killed $delay s after the first change: the settings file is neither the old nor the new one"
    lf_log "killed $delay s after the first change: $(stat -c %s "$ini") bytes, neither the old nor the new file"
  fi
  rm -f "$ini.tmp~"
done
((bad == 0)) || lf_fail "$bad of $runs kills left a settings file that is neither the old nor the new one"
lf_log "$runs kills, each left the old or the new settings file"
lf_pass
