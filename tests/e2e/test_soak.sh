#!/bin/bash
# A soak of the slideshow at its shortest interval (500 ms), in both display modes, over a list that
# mixes good colour, greyscale, progressive and truncated photos with a missing, a corrupt and a
# 0-byte file. Every box is answered: the missing file's with No (so it stays and comes back), the
# error boxes with OK, after which "次を表示" restarts the stopped slideshow. While it is stopped the
# frame is toggled off and on (window mode), the list view asked for (in wallpaper mode its refusal
# box answered) and the options window opened and closed. At the end the program is alive, its
# GDI and USER objects, as the probe counts them and as Windows counts them, are within a small bound
# of their number after the warm-up and its private bytes within LF_SOAK_MEMORY_MB, it uses next to
# no CPU while it waits for a 10-minute tick, in wallpaper mode it holds at most 15 MB of private
# bytes between steps, and "終了" leaves the list file byte for byte as it was. Fading and the date
# caption are on.
#
# LF_SOAK_STEPS     slideshow steps per mode (default 24, three passes; scripts/soak runs 2000)
# LF_SOAK_MODES     the modes to soak, "A" window, "B" wallpaper (default "A B")
# LF_SOAK_INTERVAL  the interval in the settings file, ms (default 500); below 500 the options
#                   window is not opened, as its slider would raise the interval to 500
# LF_SOAK_EVERY     the stopped slideshow is toggled, viewed and opened at every Nth error box
#                   (default 1)
# LF_SOAK_TRACE     logs the resources about every N steps after the warm-up, to see whether a
#                   growth levels off (default 0, none)
source "$(dirname "$0")/lib.sh"
STEPS=${LF_SOAK_STEPS:-24}
MODES=${LF_SOAK_MODES:-A B}
INTERVAL=${LF_SOAK_INTERVAL:-500}
EVERY=${LF_SOAK_EVERY:-1}
TRACE=${LF_SOAK_TRACE:-0}
# Windows' own counts include what Wine or Windows cache for us, which settles within a few passes.
HANDLES=${LF_SOAK_HANDLES:-10}
# The probe counts only the program's own objects, read while the slideshow is stopped.
COUNTED=${LF_SOAK_COUNTED:-1}
MEMORY_MB=${LF_SOAK_MEMORY_MB:-8}
# The long run measures after 100 steps; a short one after a quarter of its steps.
WARMUP=$((STEPS >= 400 ? 100 : STEPS / 4))
# The probe counts from the program's first instruction.
export LF_COUNTED=1

lf_setup
convert -size 800x600 gradient:red-blue "$LF_APP/a.jpg" &&
  convert -size 640x480 plasma:fractal -colorspace Gray "$LF_APP/g.jpg" &&
  convert -size 1024x768 plasma:fractal -interlace JPEG "$LF_APP/p.jpg" &&
  convert -size 300x600 gradient:green-yellow "$LF_APP/b.jpg" &&
  head -c 100 "$LF_APP/p.jpg" >"$LF_APP/c.jpg" &&
  head -c "$(($(stat -c %s "$LF_APP/p.jpg") / 2))" "$LF_APP/p.jpg" >"$LF_APP/t.jpg" &&
  : >"$LF_APP/z.jpg" || lf_fail "cannot make the photos"
# One pass through the list is 8 steps and meets 3 boxes, always in this order.
entries=(a.jpg g.jpg missing.jpg p.jpg c.jpg t.jpg z.jpg b.jpg)
lf_csv "${entries[@]/#/C:\\app\\}"
cp "$LF_APP/Lumiframe.csv" "$LF_DIR/list.csv"
PASS=${#entries[@]}

# One line of `driver gui-resources`: "gdi user counted_gdi counted_user private_bytes", then a line
# with the probe's count by kind, for the log.
resources() {
  local out
  out=$(lf_do gui-resources) || exit 1
  [[ $(sed -n 's/^counted_since=//p' <<<"$out") == start ]] ||
    lf_fail "the probe did not count from the start: $out"
  local unhooked
  unhooked=$(sed -n 's/^counted_unhooked=//p' <<<"$out")
  [[ -z $unhooked ]] || lf_fail "the program imports object makers the probe does not count: $unhooked"
  local key line=
  for key in gdi user counted_gdi counted_user private_bytes; do
    line+="$(sed -n "s/^$key=//p" <<<"$out") "
  done
  echo "${line% }"
  grep -E '^counted_[a-z_]+=[0-9]+$' <<<"$out" | grep -vE '^counted_(gdi|user)=' |
    sed 's/^counted_//' | paste -sd ' '
}

# Logs a measurement of resources.
log_resources() {
  local what=$1 values=$2 g u cg cu p
  read -r g u cg cu p <<<"${values%%$'\n'*}"
  lf_log "mode $mode $what: counted gdi $cg user $cu (${values#*$'\n'}); GetGuiResources gdi $g user $u; private bytes $p"
}

# utime + stime, in clock ticks, of the Linux process that runs Lumiframe.exe.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat") || lf_fail "the program's process $1 is gone"
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}

# The Linux process of Lumiframe.exe in this test's prefix (the driver that launched it is another).
app_pid() {
  local p argv0
  for p in /proc/[0-9]*; do
    argv0=$(tr '\0' '\n' 2>/dev/null <"$p/cmdline" | head -n 1)
    [[ $argv0 == *"$LF_EXE" ]] || continue
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    echo "${p#/proc/}"
    return
  done
  lf_fail "no process of $LF_EXE in $WINEPREFIX"
}

# The error the step meets at entry c.jpg (corrupt) or z.jpg (0 bytes) in the mode.
expected_error() {
  case $1/$2 in
    A/z.jpg) echo 'ゼロによる除算.' ;;
    *) echo 'JPEG エラー #N.' ;;
  esac
}

# What a user does while the slideshow is stopped: the frame off and on again, the list view, the
# options window. Succeeds when opening the options window restarted the slideshow: its slider moved
# to the interval, and the slider's change handler re-arms the timer.
stopped_actions() {
  local form restarted=0
  if [[ $mode == A ]]; then
    form=$(lf_do wait-window TForm1) || exit 1
    for _ in off on; do
      form=$(lf_window_setting ボーダーを表示 "$form") || exit 1
    done
    # Shown now; the next step hides it again.
    lf_do tray rdown
    lf_do choose "リスト表示"
  else
    lf_do tray rdown
    lf_do choose "リスト表示"
    lf_expect_eq "$(lf_do box)" "情報
壁紙チェンジャーモードでは利用できません。" "list view box (mode B)"
    lf_do answer ok
  fi
  if ((INTERVAL >= 500)); then
    local opt
    opt=$(lf_do wait-window Toption --title "Lumiframe-[OPTION]") || exit 1
    (($(lf_do slider 1 get) != INTERVAL)) && restarted=1
    lf_do tray rdown
    lf_do choose "オプション画面表示"
    lf_do wait-window "$opt" --visible >/dev/null
    lf_do close "$opt"
    lf_do wait-window "$opt" --hidden >/dev/null
  fi
  ((restarted))
}

soak_mode() {
  mode=$1
  local steps=0 boxes=0 errors=0 at=-1 base= end= next entry box caption text want traced=0
  # Fading and the caption on: their pictures, timer and font come and go at every step.
  lf_ini <<EOF
[option]
Last=0
int=$INTERVAL
mode=$mode
fade=True
cap=True
EOF
  lf_start
  # The settings phase re-creates the native window; the icon belongs to the last one.
  lf_do wait-tray present
  # Made after the main window; from then on the program has all its windows.
  lf_do wait-window Toption >/dev/null
  log_resources "at the start" "$(resources)"

  while ((steps < STEPS)); do
    box=$(lf_do box) || exit 1
    caption=${box%%$'\n'*}
    text=${box#*$'\n'}
    # The next entry that asks: from the one after the last box, the first that is not a photo.
    next=$(((at + 1) % PASS))
    while [[ ${entries[next]} != @(missing|c|z).jpg ]]; do next=$(((next + 1) % PASS)); done
    steps=$((steps + (next - at + PASS) % PASS))
    at=$next
    entry=${entries[at]}
    boxes=$((boxes + 1))
    if [[ $entry == missing.jpg ]]; then
      lf_expect_eq "$caption
$text" "情報
C:\\app\\missing.jpgというファイルは存在しません。リストから削除しますか？" "box at step $steps (mode $mode)"
      lf_do answer no
      continue
    fi
    want=$(expected_error "$mode" "$entry")
    lf_expect_eq "$caption
$(sed -E 's/#[0-9]+\./#N./' <<<"$text")" "Lumiframe
$want" "error box at step $steps (mode $mode, $entry)"
    lf_do answer ok
    errors=$((errors + 1))
    # The failed step left the slideshow stopped, so the program is idle and its count exact. The
    # last measurement of the run is its end.
    if [[ -z $base && $steps -ge $WARMUP ]]; then
      base=$(resources) || exit 1
      log_resources "after $steps steps" "$base"
    elif [[ -n $base ]] && ((steps >= STEPS - 2 * PASS)); then
      end=$(resources) || exit 1
    elif [[ -n $base ]] && ((TRACE > 0 && steps - traced >= TRACE)); then
      traced=$steps
      log_resources "after $steps steps" "$(resources)"
    fi
    ((errors % EVERY == 0)) && stopped_actions && continue
    lf_do tray rdown
    lf_do choose "次を表示"
  done
  [[ -n $end ]] || lf_fail "no measurement after the warm-up (mode $mode, $steps steps)"
  log_resources "after $steps steps ($boxes boxes)" "$end"
  [[ $(lf_do tray-icon) == present ]] || lf_fail "no tray icon after the soak (mode $mode)"
  local g0 u0 cg0 cu0 p0 g1 u1 cg1 cu1 p1
  read -r g0 u0 cg0 cu0 p0 <<<"${base%%$'\n'*}"
  read -r g1 u1 cg1 cu1 p1 <<<"${end%%$'\n'*}"
  # Wine answers GetGuiResources with 0; that bound then bites only on Windows.
  ((g0 + u0 == 0)) && lf_log "GetGuiResources reads 0 (Wine does not count them)"
  local row name from to bound
  for row in "GDI objects (probe):$cg0:$cg1:$COUNTED" "USER objects (probe):$cu0:$cu1:$COUNTED" \
    "GDI objects:$g0:$g1:$HANDLES" "USER objects:$u0:$u1:$HANDLES"; do
    IFS=: read -r name from to bound <<<"$row"
    ((to - from <= bound && from - to <= bound)) ||
      lf_fail "$name went from $from to $to (mode $mode): ${base#*$'\n'} -> ${end#*$'\n'}"
  done
  ((p1 - p0 <= MEMORY_MB * 1048576)) ||
    lf_fail "private bytes grew from $p0 to $p1 (mode $mode)"
  # Between wallpaper steps no decoded pixels are held.
  [[ $mode != B ]] || ((p1 <= 15 * 1048576)) || lf_fail "private bytes between wallpaper steps: $p1"

  # Idle: with a 10-minute interval the process waits for its tick and does nothing else.
  lf_do slider 1 set 600000
  sleep 0.5
  local pid c0 c1
  pid=$(app_pid) || exit 1
  c0=$(cpu_ticks "$pid") || exit 1
  sleep 2
  c1=$(cpu_ticks "$pid") || exit 1
  lf_log "mode $mode idle: $((c1 - c0)) clock ticks of CPU in 2 s"
  # 5 % of the time, far above what a waiting message loop takes and far below a busy one.
  ((c1 - c0 <= 10)) || lf_fail "the idle program used $((c1 - c0)) clock ticks of CPU in 2 s"

  local form
  form=$(lf_do wait-window TForm1) || exit 1
  lf_do tray rdown
  lf_do choose "終了"
  lf_do wait-tray absent "$form"
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code (mode $mode)"
  cmp -s "$LF_DIR/list.csv" "$LF_APP/Lumiframe.csv" ||
    lf_fail "the list file changed (mode $mode): $(lf_read_cp932 "$LF_APP/Lumiframe.csv")"
  local left
  left=$(find "$LF_APP" "$WINEPREFIX/drive_c/windows" -maxdepth 1 -name '*.tmp~')
  [[ -z $left ]] || lf_fail "temporary files left behind: $left"
  if [[ $mode == B ]]; then
    [[ $(head -c 2 "$WINEPREFIX/drive_c/windows/LFWallpaper.bmp") == BM ]] ||
      lf_fail "no wallpaper bitmap after the soak"
  fi
}

for mode in $MODES; do soak_mode "$mode"; done
lf_pass
