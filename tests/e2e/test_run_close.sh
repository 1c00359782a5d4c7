#!/bin/bash
# ./lumiframe run keeps what was changed in the run: its first Ctrl+C closes the program as 終了 does,
# so the interval set in the options window is in the settings file afterwards, and the run ends
# with the program's own exit code.
source "$(dirname "$0")/lib.sh"
lf_setup
run=$LF_DIR/run
mkdir -p "$run"
# The run's own prefix is the booted template, marked as made by this scripts/wine-prefix.
mv "$WINEPREFIX" "$run/run-prefix"
export WINEPREFIX=$run/run-prefix
cksum <"$LF_ROOT/scripts/wine-prefix" >"$WINEPREFIX/.lumiframe-ready"
LF_APP=$run/app
mkdir -p "$LF_APP"
convert -size 80x60 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv "$(lf_winpath "$LF_APP/a.jpg")"
lf_ini <<'EOF'
[option]
int=10000
EOF

# As a terminal's Ctrl+C would find it: SIGINT not ignored, as it is for a script's & job.
LUMIFRAME_WIN_BUILD=$LF_BUILD LUMIFRAME_RUN_DIR=$run \
  perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV' bash "$LF_ROOT/scripts/run" </dev/null >"$LF_DIR/run.out" 2>&1 &
run_pid=$!
# A failure ends the run as well; its program would otherwise stay.
trap 'rc=$?; kill "$run_pid" 2>/dev/null; (exit $rc); lf_cleanup' EXIT
LF_DESKTOP=shell
lf_do wait-window TForm1 --visible >/dev/null
opt=$(lf_open_options)
lf_do slider 1 set 20000
lf_do close "$opt"
lf_do wait-window "$opt" --hidden >/dev/null

kill -INT "$run_pid"
lf_poll "the run to end" eval '! kill -0 "$run_pid" 2>/dev/null'
rc=0
wait "$run_pid" || rc=$?
lf_expect_eq "$rc" 0 "exit code of the run"
lf_expect_contains "$(<"$LF_DIR/run.out")" "closing Lumiframe as 終了 does" "what the run said"
lf_expect_eq "$(lf_written_section option | grep '^int=')" "int=20000" "interval in the settings file"
lf_pass
