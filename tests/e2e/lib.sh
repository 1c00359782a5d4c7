# Shared set-up of the end-to-end tests; each tests/e2e/test_*.sh sources it.
#
# Environment: LUMIFRAME_WIN_BUILD  folder with Lumiframe.exe, driver.exe and probe.dll
#              LUMIFRAME_E2E_WORK   scratch folder (the booted prefix template is cached there)
#              LF_TIMEOUT           seconds each driver wait may take (default 10)
#              LF_DESKTOP           the Wine desktop the driver looks on (default: its own)
#
# A test calls lf_setup once, writes lf_ini/lf_csv if it needs them, then lf_start, drives the program
# with lf_driver, asserts with lf_expect_*, and ends with lf_pass. Any failure, or an exit before
# lf_pass, prints FAIL, keeps a screenshot and exits non-zero; the trap always ends the test's
# wineserver and Xvfb.

set -uo pipefail

: "${LUMIFRAME_WIN_BUILD:?set LUMIFRAME_WIN_BUILD to the folder with Lumiframe.exe and driver.exe}"
: "${LUMIFRAME_E2E_WORK:?set LUMIFRAME_E2E_WORK to a scratch folder}"
LF_TIMEOUT=${LF_TIMEOUT:-10}
LF_EXE=${LF_EXE:-Lumiframe.exe}

LF_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
LF_BUILD=$(cd "$LUMIFRAME_WIN_BUILD" && pwd)
mkdir -p "$LUMIFRAME_E2E_WORK"
LF_WORK=$(cd "$LUMIFRAME_E2E_WORK" && pwd)
LF_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)

export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

lf_log() { printf '%s: %s\n' "$LF_NAME" "$*" >&2; }

lf_fail() {
  lf_log "FAIL: $*"
  # Inside $(...) an exit ends only the subshell; tell the test itself.
  ((BASH_SUBSHELL > 0)) && kill -USR1 $$
  exit 1
}
trap 'exit 1' USR1

# Builds the booted prefix once for all tests; parallel tests wait on the lock. A template made by
# another version of scripts/wine-prefix is made again.
lf_template() {
  local template=$LF_WORK/prefix-template stamp
  stamp=$(cksum <"$LF_ROOT/scripts/wine-prefix") || lf_fail "cannot read scripts/wine-prefix"
  (
    flock 9
    if [[ ! -f $template/.ready || $(<"$template/.ready") != "$stamp" ]]; then
      rm -rf "$template" "$template.new"
      "$LF_ROOT/scripts/wine-prefix" "$template.new" || exit 1
      echo "$stamp" >"$template.new/.ready"
      mv "$template.new" "$template"
    fi
  ) 9>"$LF_WORK/prefix-template.lock" || lf_fail "could not make the Wine prefix template"
}

LF_XVFB_PID=
LF_APP_PID=
LF_PASSED=

lf_cleanup() {
  local rc=$?
  [[ ${LF_INI_LOCK:-} == chattr ]] && chattr -i "$LF_APP/${LF_EXE%.exe}.ini" 2>/dev/null
  if [[ -z $LF_PASSED ]]; then
    [[ -n ${DISPLAY:-} && -n $LF_XVFB_PID ]] && lf_screenshot failure >/dev/null 2>&1
    [[ $rc -eq 0 ]] && rc=1
    printf 'FAIL %s (work folder %s)\n' "$LF_NAME" "${LF_DIR:-?}"
  else
    printf 'PASS %s\n' "$LF_NAME"
  fi
  if [[ -n ${WINEPREFIX:-} ]]; then
    wineserver -k </dev/null >/dev/null 2>&1
    # The server lingers briefly after -k; wait so the folder can be reused or removed.
    wineserver -w </dev/null >/dev/null 2>&1
  fi
  [[ -n ${LF_XEPHYR_PID:-} ]] && kill "$LF_XEPHYR_PID" 2>/dev/null && wait "$LF_XEPHYR_PID" 2>/dev/null
  [[ -n $LF_XVFB_PID ]] && kill "$LF_XVFB_PID" 2>/dev/null && wait "$LF_XVFB_PID" 2>/dev/null
  # A prefix copy is about 600 MB: keep it only where a failure may need a look.
  [[ -n $LF_PASSED && -n ${WINEPREFIX:-} && $WINEPREFIX == "$LF_DIR/prefix" ]] &&
    rm -rf "$WINEPREFIX" 2>/dev/null
  exit "$rc"
}

# Polls a command until it succeeds or LF_TIMEOUT seconds pass.
lf_poll() {
  local what=$1
  shift
  local deadline=$((SECONDS + LF_TIMEOUT))
  until "$@"; do
    ((SECONDS >= deadline)) && lf_fail "timeout waiting for $what"
    sleep 0.05
  done
}

lf_start_xvfb() {
  local fifo_file=$LF_DIR/display
  : >"$fifo_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fifo_file" </dev/null >"$LF_DIR/xvfb.log" 2>&1 &
  LF_XVFB_PID=$!
  lf_poll "Xvfb to pick a display" grep -q '[0-9]' "$fifo_file"
  export DISPLAY=:$(tr -dc 0-9 <"$fifo_file")
}

# Two monitors: an Xephyr with Xinerama inside the test's Xvfb, its screens given as Xephyr's -screen
# arguments (default 1280x1024 at 0,0 and 1024x768 right of it); Wine then lists one monitor a
# screen. Call it after lf_setup and before lf_start.
lf_two_monitors() {
  local fifo_file=$LF_DIR/xephyr-display
  : >"$fifo_file"
  Xephyr +xinerama -screen "${1:-1280x1024+0+0}" -screen "${2:-1024x768+1280+0}" -displayfd 3 -ac \
    -noreset -nolisten tcp 3>"$fifo_file" </dev/null >"$LF_DIR/xephyr.log" 2>&1 &
  LF_XEPHYR_PID=$!
  lf_poll "Xephyr to pick a display" grep -q '[0-9]' "$fifo_file"
  export DISPLAY=:$(tr -dc 0-9 <"$fifo_file")
}

# Fresh folders for this test: work, prefix (a copy of the template), app folder, its own display.
lf_setup() {
  [[ -f $LF_BUILD/$LF_EXE ]] || lf_fail "$LF_BUILD/$LF_EXE does not exist"
  [[ -f $LF_BUILD/driver.exe && -f $LF_BUILD/probe.dll ]] || lf_fail "driver.exe or probe.dll missing"
  lf_template
  LF_DIR=$LF_WORK/$LF_NAME
  # A settings file left immutable by an aborted run (lf_lock_ini) would keep the folder.
  chattr -i "$LF_DIR/prefix/drive_c/app/${LF_EXE%.exe}.ini" 2>/dev/null
  rm -rf "$LF_DIR"
  mkdir -p "$LF_DIR"
  trap lf_cleanup EXIT
  cp -a "$LF_WORK/prefix-template" "$LF_DIR/prefix"
  export WINEPREFIX=$LF_DIR/prefix
  LF_APP=$WINEPREFIX/drive_c/app
  mkdir -p "$LF_APP"
  cp "$LF_BUILD/$LF_EXE" "$LF_APP/"
  LF_APP_WIN='C:\app'
  lf_start_xvfb
}

# The settings and list files beside the exe; the text arrives as UTF-8 and is stored as CP932 with
# CR LF line breaks, as the program writes them. lf_csv with no argument writes an empty list file.
lf_write_cp932() {
  local file=$1
  sed 's/\r*$/\r/' | iconv -f UTF-8 -t CP932 >"$file" || lf_fail "cannot write $file"
}
lf_ini() { lf_write_cp932 "$LF_APP/${LF_EXE%.exe}.ini"; }
lf_csv() {
  local file=$LF_APP/${LF_EXE%.exe}.csv
  if (($# == 0)); then : >"$file"; else printf '%s\n' "$@" | lf_write_cp932 "$file"; fi
}
# A file the program wrote, as UTF-8 with LF line breaks.
lf_read_cp932() { iconv -f CP932 -t UTF-8 "$1" | sed 's/\r$//'; }

# One section of a settings file as the program writes it: the header, then every key in the order
# of the write, each at the program's default unless given as key=value.
lf_section() {
  local name=$1 arg i found
  shift
  local -a keys values
  case $name in
    window) keys=(H W T L) values=(200 300 50 50) ;;
    optionWin) keys=(H W T L) values=(220 400 200 200) ;;
    option) keys=(Last int alp pos mode Bord Top mini rnd fade cap wcap) values=(0 10000 255 tate A True '' '' '' '' '' '') ;;
    *) lf_fail "no settings section [$name]" ;;
  esac
  for arg in "$@"; do
    found=
    for i in "${!keys[@]}"; do
      [[ $arg == "${keys[i]}="* ]] && values[i]=${arg#*=} found=1
    done
    [[ -n $found ]] || lf_fail "[$name] has no key $arg"
  done
  printf '[%s]\n' "$name"
  for i in "${!keys[@]}"; do printf '%s=%s\n' "${keys[i]}" "${values[i]}"; done
}
lf_option() { lf_section option "$@"; }
# A section of the settings file beside the exe, header included, as lf_section prints one.
lf_written_section() {
  lf_read_cp932 "$LF_APP/${LF_EXE%.exe}.ini" | awk -v header="[$1]" '/^\[/ { on = $0 == header } on'
}

# The settings file beside the exe made unwritable, even for root, who may write a read-only file but
# not an immutable one. Where the file system or the container refuses chattr, a folder in the
# file's place does as well; the program reads the file only at its start, so the lock comes after
# it. lf_ini_unchanged: the file is as it was when copied to $LF_DIR/ini.before.
lf_lock_ini() {
  local ini=$LF_APP/${LF_EXE%.exe}.ini
  if chattr +i "$ini" 2>/dev/null; then
    LF_INI_LOCK=chattr
  else
    mv "$ini" "$LF_DIR/ini.saved" && mkdir "$ini" || lf_fail "cannot lock the settings file"
    LF_INI_LOCK=folder
  fi
}
lf_unlock_ini() {
  local ini=$LF_APP/${LF_EXE%.exe}.ini
  if [[ $LF_INI_LOCK == chattr ]]; then
    chattr -i "$ini"
  else
    rmdir "$ini" && mv "$LF_DIR/ini.saved" "$ini"
  fi || lf_fail "cannot unlock the settings file"
  LF_INI_LOCK=
}
lf_ini_unchanged() {
  local ini=$LF_APP/${LF_EXE%.exe}.ini
  if [[ $LF_INI_LOCK == chattr ]]; then
    cmp -s "$ini" "$LF_DIR/ini.before"
  else
    [[ -d $ini && -z $(ls -A "$ini") ]]
  fi
}

# Opens the options window from the tray menu and prints its handle once it shows.
lf_open_options() {
  local opt
  opt=$(lf_do wait-window Toption --title "Lumiframe-[OPTION]") || exit 1
  lf_do tray rdown >/dev/null
  lf_do choose "オプション画面表示" >/dev/null
  lf_do wait-window "$opt" --visible >/dev/null
  echo "$opt"
}

# The tray menu as `driver menu` prints it in window mode, with the marks (x or a space) of
# "ボーダーを表示", "最前面表示" and "クリックで最小化", then optionally of "一時停止", "ランダムに表示",
# "Windows の起動時に開始", "フェードで切り替え" and "撮影日時を表示". No wallpaper is kept: "元の壁紙に戻す"
# is greyed.
lf_tray_menu() {
  printf '%s
' "[ ] 次を表示" "[ ] 前を表示" "[${4:- }] 一時停止" "[ ] 画像登録" "[ ] フォルダを登録" \
    "[ ] 画像登録の削除" - "[ ] モード選択" "  [x] ウィンドウ" "  [ ] 壁紙チェンジャー" "  -" \
    "  [ ] 元の壁紙に戻す (disabled)" "[ ] ウィンドウ設定" \
    "  [$1] ボーダーを表示" "  [$2] 最前面表示" "  [$3] クリックで最小化" "  -" "  [${7:- }] フェードで切り替え" \
    "  [${8:- }] 撮影日時を表示" "[ ] リスト表示" \
    "[${5:- }] ランダムに表示" - "[ ] オプション画面表示" "[${6:- }] Windows の起動時に開始" "[ ] バージョン" \
    "[ ] 終了"
}

# Checks the open version box of a build that names no homepage (the default) and prints it.
lf_version_box() {
  local box
  box=$(lf_do box --caption 情報) || exit 1
  lf_expect_eq "$box" "情報
『Lumiframe ver 1.3.1』

Copyright (C) 2026 Lumiframe developers (MIT License)

操作方法は Lumiframe.txt に書いてあります。
 Lumiframe.txt を開きますか？" "version box"
  printf '%s\n' "$box"
}

# What ShellExecute opens for a web address ($1 = http and https) or a text file (txtfile) is
# recorded in C:\opened.txt, one target a line, instead of being opened.
lf_record_opens() {
  local handler class
  handler="\"$(lf_winpath "$LF_BUILD/driver.exe")\" record C:\\opened.txt \"%1\""
  for class in "$@"; do
    lf_wine reg add "HKCR\\$class\\shell\\open\\command" /ve /t REG_SZ /d "$handler" /f ||
      lf_fail "cannot register the $class handler"
  done
  # Windows ties .txt to txtfile; our prefix has no such entry.
  if [[ " $* " == *" txtfile "* ]]; then
    lf_wine reg add 'HKCR\.txt' /ve /t REG_SZ /d txtfile /f || lf_fail "cannot tie .txt to txtfile"
  fi
  LF_OPENED=$WINEPREFIX/drive_c/opened.txt
}

# The layout of the options window at 96 DPI, the layout's own values, one control a line as
# lf_layout prints them, with the interval caption given.
lf_options_layout_96() {
  printf '%s\n' "msctls_trackbar32 56,8,337,33" "msctls_trackbar32 56,48,337,73" "Static 8,8 font=-12 透明度" \
    "Static 8,56 font=-12 タイマー" "Static 208,80 font=-12 ( 調整範囲 0.5秒 ～　10分 )" \
    "Static 64,80 font=-12 $1" "Button 56,112,209,177 font=-12 画像の大きさ" \
    "Button 80,136,193,153 font=-12 高さを変えない" "Button 80,152,193,169 font=-12 幅を変えない"
}

# "次を表示" from the tray menu, then the wait for the tip of the photo $1.
lf_next() {
  lf_do tray rdown
  lf_do choose "次を表示"
  lf_do wait-tip "Lumiframe【$1】"
}

# The TForm1 window once it is another than $1: turning the frame or top-most on or off makes a new one.
lf_replaced() {
  local old=$1 now deadline=$((SECONDS + LF_TIMEOUT))
  while :; do
    now=$(lf_driver wait-window TForm1 2>/dev/null)
    [[ -n $now && $now != "$old" ]] && break
    ((SECONDS >= deadline)) && lf_fail "the main window was not replaced"
    sleep 0.05
  done
  echo "$now"
}

# Chooses "ウィンドウ設定/$1" from the tray menu and prints the main window that replaced $2.
lf_window_setting() {
  lf_do tray rdown >/dev/null
  lf_do choose "ウィンドウ設定/$1" >/dev/null
  lf_replaced "$2"
}

# Starts the program from its own folder. Its output goes to files: Wine's services would otherwise
# hold our pipes open.
# A command substitution cannot wait for the test's own children, so the program's exit code is kept in
# a file by the subshell that started it; LF_APP_PID is the Wine loader's own pid. With LF_COUNTED=1
# the program is started by `driver launch`, so that `driver gui-resources` counts its GDI and USER
# objects from its start; LF_APP_PID is then the launching driver's.
lf_start() {
  rm -f "$LF_DIR/app.pid"
  local -a run=("$LF_EXE")
  [[ ${LF_COUNTED:-} == 1 ]] && run=("$LF_BUILD/driver.exe" launch "$LF_EXE")
  (
    cd "$LF_APP" || exit 1
    wine "${run[@]}" "$@" </dev/null >"$LF_DIR/app.out" 2>"$LF_DIR/app.err" &
    pid=$!
    : >"$LF_DIR/app.$pid.started"
    echo "$pid" >"$LF_DIR/app.pid.new" && mv "$LF_DIR/app.pid.new" "$LF_DIR/app.pid"
    rc=0
    wait "$pid" || rc=$?
    echo "$rc" >"$LF_DIR/app.$pid.rc.new" && mv "$LF_DIR/app.$pid.rc.new" "$LF_DIR/app.$pid.rc"
  ) &
  lf_poll "the program to start" test -s "$LF_DIR/app.pid"
  LF_APP_PID=$(<"$LF_DIR/app.pid")
}

# Any other Wine program of the test (wine reg ...), its output kept in the work folder.
lf_wine() { wine "$@" </dev/null >>"$LF_DIR/wine.log" 2>&1; }

# The Windows name of a Linux path (Wine maps / to Z:).
lf_winpath() { local p=$1; printf 'Z:%s\n' "${p//\//\\}"; }

# Holds a file (a Windows path) as another program would, with the driver's hold options
# (--exclusive: shared with nobody), until lf_release; one hold at a time.
lf_hold() {
  local file=$1
  shift
  LF_HELD=$LF_DIR/hold.out
  rm -f "$LF_DIR/release" "$LF_HELD"
  wine "$LF_BUILD/driver.exe" hold "$file" --seconds 120 --until "$(lf_winpath "$LF_DIR/release")" \
    "$@" </dev/null >"$LF_HELD" 2>&1 &
  LF_HOLDER=$!
  lf_poll "$file to be held" grep -q held "$LF_HELD"
}
lf_release() {
  touch "$LF_DIR/release"
  wait "$LF_HOLDER"
  grep -q released "$LF_HELD" || lf_fail "the holder did not let go"
}

# Runs the driver; prints its output, returns its exit code. Its messages go to stderr.
# Each call has its own files: one driver may run in the background (hold) while others run.
lf_driver() {
  local out err rc
  out=$(mktemp "$LF_DIR/driver.XXXXXX.out") && err=${out%.out}.err || lf_fail "mktemp"
  wine "$LF_BUILD/driver.exe" --exe "$LF_EXE" --timeout "$LF_TIMEOUT" ${LF_DESKTOP:+--desktop "$LF_DESKTOP"} \
    "$@" </dev/null >"$out" 2>"$err"
  rc=$?
  cat "$out"
  if ((rc != 0)); then
    grep -a '^driver:' "$err" >&2 || cat "$err" >&2
  fi
  rm -f "$out" "$err"
  return $rc
}

# The driver must succeed; its output is printed.
lf_do() { lf_driver "$@" || lf_fail "driver $*"; }

# One value from `driver window-info`.
lf_info() {
  local win=$1 key=$2 out
  out=$(lf_do window-info "$win" "${@:3}") || exit 1
  sed -n "s/^$key=//p" <<<"$out"
}

# Waits for the program to end and prints its exit code (Wine's loader exits with it).
lf_wait_exit() {
  [[ -n $LF_APP_PID ]] || lf_fail "the program was not started"
  local rc=0 rcfile=$LF_DIR/app.$LF_APP_PID.rc
  if [[ -f $LF_DIR/app.$LF_APP_PID.started ]]; then
    lf_poll "the program to end" test -f "$rcfile"
    rc=$(<"$rcfile")
  else
    # Started by the test itself: only right when it is not called inside $(...).
    lf_poll "the program to end" lf_not_running
    wait "$LF_APP_PID" || rc=$?
  fi
  LF_APP_PID=
  echo "$rc"
}
lf_not_running() { ! kill -0 "$LF_APP_PID" 2>/dev/null; }

# A picture of the screen for a person to look at, under the test's work folder.
lf_screenshot() {
  local file=$LF_DIR/$1.png
  import -window root "$file" </dev/null >/dev/null 2>&1 && echo "$file"
}

lf_expect_eq() {
  local actual=$1 expected=$2 what=${3:-value}
  if [[ $actual != "$expected" ]]; then
    lf_log "$what differs"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/  /' >&2
    lf_fail "$what: expected the lines marked <, got those marked >"
  fi
}

lf_expect_contains() {
  local haystack=$1 needle=$2 what=${3:-output}
  [[ $haystack == *"$needle"* ]] || lf_fail "$what does not contain \"$needle\": $haystack"
}

lf_pass() { LF_PASSED=1; }

# The child controls of a window, one a line: the class, the rectangle in the window's client area
# (left,top,right,bottom; a label's left and top only, as its size follows its text), the font's
# height (lfHeight) where it has one, and the text. A control that reaches outside the client area
# is marked "(outside)", one lower than its font "(cut)".
lf_layout() {
  local out
  out=$(lf_do layout "$1") || exit 1
  awk '
    NR == 1 { split(substr($1, 8), c, ","); next }
    {
      split($2, r, ",")
      font = substr($3, 6) + 0
      text = ""
      for (i = 4; i <= NF; ++i) text = text (i > 4 ? " " : "") $i
      line = $1 " " ($1 == "Static" ? r[1] "," r[2] : $2)
      if (font) line = line " font=" font
      if (text != "") line = line " " text
      if (r[1] < 0 || r[2] < 0 || r[3] > c[1] || r[4] > c[2]) line = line " (outside)"
      if (font && r[4] - r[2] < -font) line = line " (cut)"
      print line
    }' <<<"$out"
}

# How long the GUI is blocked while something runs (benchmarks): lf_watch_block starts the driver's
# watch-block (the longest wait for the GUI thread's answer to a message), waiting until it watches
# when the program runs already; lf_block_ms NAME ends it and sets the variable NAME to the longest
# block in ms. One watch at a time; not inside $(...): only this shell can wait for the watcher.
lf_watch_block() {
  rm -f "$LF_DIR/watched" "$LF_DIR/watch.out"
  wine "$LF_BUILD/driver.exe" --timeout "$LF_TIMEOUT" watch-block --until "$(lf_winpath "$LF_DIR/watched")" \
    </dev/null >"$LF_DIR/watch.out" 2>&1 &
  LF_WATCHER=$!
  [[ -z ${LF_APP_PID:-} ]] || lf_poll "the watcher" grep -qs watching "$LF_DIR/watch.out"
}
lf_block_ms() {
  touch "$LF_DIR/watched"
  wait "$LF_WATCHER"
  printf -v "$1" '%s' "$(sed -n 's/^max_block_ms=//p' "$LF_DIR/watch.out")"
}
