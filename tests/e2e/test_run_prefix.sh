#!/bin/bash
# ./lumiframe run starts as a new user meets the program: a prefix whose font substitutes a Wine run
# in another locale rewrote is set up again; the desktop places the wallpaper with Fill and opens a
# .txt in Notepad, as a new Windows user's does; the notes lie beside the exe as in the release zip;
# the keys reach the program on a bare X server; and build/run.log is UTF-8.
source "$(dirname "$0")/lib.sh"
lf_setup
command -v xdotool >/dev/null || lf_fail "xdotool is needed to press keys"
run=$LF_DIR/run
mkdir -p "$run"
mv "$WINEPREFIX" "$run/run-prefix"
export WINEPREFIX=$run/run-prefix
cksum <"$LF_ROOT/scripts/wine-prefix" >"$WINEPREFIX/.lumiframe-ready"
# Any Wine program started in another locale makes Wine rewrite the substitutes for its code page.
LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 lf_wine reg query 'HKCU\Software\Wine'
wineserver -w
bash "$LF_ROOT/scripts/wine-prefix" --check "$WINEPREFIX" &&
  lf_fail "the check finds nothing wrong with rewritten font substitutes"
LF_APP=$run/app
mkdir -p "$LF_APP"
convert -size 80x60 xc:blue "$LF_APP/a.jpg" && convert -size 80x60 xc:red "$LF_APP/b.jpg" ||
  lf_fail "cannot make the photos"
lf_csv "$(lf_winpath "$LF_APP/a.jpg")" "$(lf_winpath "$LF_APP/b.jpg")"
lf_ini <<'EOF'
[option]
int=600000
Last=-1
EOF

LUMIFRAME_WIN_BUILD=$LF_BUILD LUMIFRAME_RUN_DIR=$run \
  perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV' bash "$LF_ROOT/scripts/run" </dev/null >"$LF_DIR/run.out" 2>&1 &
run_pid=$!
trap 'rc=$?; kill "$run_pid" 2>/dev/null; (exit $rc); lf_cleanup' EXIT
LF_DESKTOP=shell
# The driver is a Wine program of the same prefix: started during the set-up, it would hold the
# set-up's wait for the prefix's programs to end.
LF_TIMEOUT=60 lf_poll "the run to set up its prefix and start" grep -q "^run: starting Lumiframe" "$LF_DIR/run.out"
form=$(lf_do wait-window TForm1 --visible)

# The colour in the middle of the photo window, as the screen shows it (the Wine desktop covers
# the X screen from its top-left corner): "red", "blue" or "other".
shown() {
  local l t r b rgb
  IFS=, read -r l t r b <<<"$(lf_info "$form" rect)"
  rgb=$(import -window root -crop "1x1+$(((l + r) / 2))+$(((t + b) / 2))" +repage \
    -format '%[fx:int(255*r)] %[fx:int(255*b)]' info: 2>/dev/null)
  case $rgb in
    2[0-9][0-9]\ [0-4][0-9] | 2[0-9][0-9]\ [0-9]) echo red ;;
    [0-4][0-9]\ 2[0-9][0-9] | [0-9]\ 2[0-9][0-9]) echo blue ;;
    *) echo other ;;
  esac
}
showing() { [[ $(shown) == "$1" ]]; }
lf_poll "the first photo (blue) to show" showing blue
# A real key press, as X delivers it to the window that has its keyboard focus; a key pressed
# before the run has moved that focus is pressed again, a few times.
for try in 1 2 3 4 5; do
  xdotool key Right || lf_fail "xdotool"
  for _ in $(seq 40); do showing red && break; sleep 0.05; done
  showing red && break
  lf_log "key $try did not reach the program (X focus: $(xdotool getwindowfocus 2>&1)); again"
done
showing red || lf_fail "the keys did not reach the program"
lf_screenshot after-the-key >/dev/null

bash "$LF_ROOT/scripts/wine-prefix" --check "$WINEPREFIX" || lf_fail "the run left the font substitutes rewritten"
value() { lf_wine reg query "$1" /v "$2"; sed -n "s/^ *$2 *REG_SZ *//p" "$LF_DIR/wine.log" | tr -d '\r' | tail -1; }
lf_expect_eq "$(value 'HKCU\Control Panel\Desktop' WallpaperStyle)" 10 "WallpaperStyle"
lf_expect_eq "$(value 'HKCU\Control Panel\Desktop' TileWallpaper)" 0 "TileWallpaper"
lf_wine reg query 'HKCR\.txt' /ve
lf_expect_contains "$(tr -d '\r' <"$LF_DIR/wine.log")" "REG_SZ    txtfile" "the class of .txt"

notes=$(sed 's/\r*$/\r/' "$LF_ROOT/release/Lumiframe.txt" | iconv -f UTF-8 -t CP932 | od -An -tx1)
lf_expect_eq "$(od -An -tx1 <"$LF_APP/Lumiframe.txt")" "$notes" "Lumiframe.txt beside the exe, as the zip holds it"
[[ -s $LF_APP/LICENSE.txt && -s $LF_APP/THIRD-PARTY-NOTICES.txt ]] || lf_fail "the licences are not beside the exe"

kill -INT "$run_pid"
lf_poll "the run to end" eval '! kill -0 "$run_pid" 2>/dev/null'
rc=0
wait "$run_pid" || rc=$?
lf_expect_eq "$rc" 0 "exit code of the run"
iconv -f UTF-8 -t UTF-8 <"$run/run.log" >/dev/null || lf_fail "run.log is not UTF-8"
lf_expect_contains "$(<"$run/run.log")" "reg: " "Wine's messages in run.log"
lf_pass
