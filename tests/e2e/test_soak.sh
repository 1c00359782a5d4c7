#!/bin/bash
# A soak of the slideshow at its shortest interval (500 ms), in both display modes, over a list that
# mixes good colour, greyscale, progressive and truncated photos with a missing, a corrupt and a
# 0-byte file. Every box is answered: the missing file's with No (so it stays and comes back), the
# error boxes with OK, after which "次を表示" restarts the stopped slideshow. At the end the program
# is alive, its GDI and USER object counts are within LF_SOAK_HANDLES of their value after the
# warm-up and its private bytes within LF_SOAK_MEMORY_MB, it uses next to no CPU while it waits for a
# 10-minute tick, in wallpaper mode it holds at most 15 MB of private bytes between steps, and "終了" leaves the list file byte for byte as it was.
#
# LF_SOAK_STEPS   slideshow steps per mode (default 24, three passes; scripts/soak runs 2000)
# LF_SOAK_MODES   the modes to soak, "A" window, "B" wallpaper (default "A B")
source "$(dirname "$0")/lib.sh"
STEPS=${LF_SOAK_STEPS:-24}
MODES=${LF_SOAK_MODES:-A B}
# Wine's own caches settle within the first few passes; what grows after that is ours.
HANDLES=${LF_SOAK_HANDLES:-10}
MEMORY_MB=${LF_SOAK_MEMORY_MB:-8}
# The long run measures after 100 steps; a short one after a quarter of its steps.
WARMUP=$((STEPS >= 400 ? 100 : STEPS / 4))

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

# The values of `driver gui-resources` as "gdi user private_bytes".
resources() {
  local out
  out=$(lf_do gui-resources) || exit 1
  printf '%s %s %s\n' "$(sed -n 's/^gdi=//p' <<<"$out")" "$(sed -n 's/^user=//p' <<<"$out")" \
    "$(sed -n 's/^private_bytes=//p' <<<"$out")"
}

# utime + stime, in clock ticks, of the Linux process that runs Lumiframe.exe.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat") || lf_fail "the program's process $1 is gone"
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}

# The Wine loader becomes the Windows process, so it keeps the pid we started.
app_pid() {
  tr '\0' ' ' <"/proc/$LF_APP_PID/cmdline" | grep -q 'Lumiframe\.exe' ||
    lf_fail "process $LF_APP_PID is not Lumiframe.exe: $(tr '\0' ' ' <"/proc/$LF_APP_PID/cmdline")"
  echo "$LF_APP_PID"
}

# The error the step meets at entry c.jpg (corrupt) or z.jpg (0 bytes) in the mode.
expected_error() {
  case $1/$2 in
    A/z.jpg) echo 'ゼロによる除算.' ;;
    *) echo 'JPEG エラー #N.' ;;
  esac
}

soak_mode() {
  local mode=$1 steps=0 boxes=0 at=-1 base= next entry box caption text want
  lf_ini <<EOF
[option]
Last=0
int=500
mode=$mode
EOF
  lf_start
  # The settings phase re-creates the native window; the icon belongs to the last one.
  lf_do wait-tray present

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
    if [[ $entry == missing.jpg ]]; then
      lf_expect_eq "$caption
$text" "情報
C:\\app\\missing.jpgというファイルは存在しません。リストから削除しますか？" "box at step $steps (mode $mode)"
      lf_do answer no
    else
      want=$(expected_error "$mode" "$entry")
      lf_expect_eq "$caption
$(sed -E 's/#[0-9]+\./#N./' <<<"$text")" "Lumiframe
$want" "error box at step $steps (mode $mode, $entry)"
      lf_do answer ok
      # The failed step left the slideshow stopped.
      lf_do tray rdown
      lf_do choose "次を表示"
    fi
    boxes=$((boxes + 1))
    if [[ -z $base && $steps -ge $WARMUP ]]; then
      base=$(resources) || exit 1
      lf_log "mode $mode after $steps steps: gdi user private_bytes = $base"
    fi
  done
  local end
  end=$(resources) || exit 1
  lf_log "mode $mode after $steps steps ($boxes boxes): gdi user private_bytes = $end"
  [[ $(lf_do tray-icon) == present ]] || lf_fail "no tray icon after the soak (mode $mode)"
  read -r g0 u0 p0 <<<"$base"
  # Wine answers GetGuiResources with 0; the bound then only bites on Windows.
  ((g0 + u0 == 0)) && lf_log "GDI and USER counts read 0 (Wine does not count them)"
  read -r g1 u1 p1 <<<"$end"
  ((g1 - g0 <= HANDLES && g0 - g1 <= HANDLES)) || lf_fail "GDI objects went from $g0 to $g1 (mode $mode)"
  ((u1 - u0 <= HANDLES && u0 - u1 <= HANDLES)) || lf_fail "USER objects went from $u0 to $u1 (mode $mode)"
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
