#!/bin/bash
# The tray menu answers while the next photo is being prepared, and while a step waits for it: the
# probe holds the worker's reads of slow.jpg, so the preparation is certainly under way at each
# menu; a menu item chosen then takes effect, and the held photo shows once its reads go on.
source "$(dirname "$0")/lib.sh"
lf_setup
# slow.jpg is over 1 MB: its decode reads it in pieces, which the probe holds.
convert -size 60x40 xc:green "$LF_APP/a.jpg" && convert -size 40x60 xc:blue "$LF_APP/b.jpg" &&
  convert -seed 5 -size 2000x2000 plasma:fractal -interlace JPEG -quality 95 "$LF_APP/slow.jpg" ||
  lf_fail "cannot make the photos"
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg' 'C:\app\slow.jpg'
lf_ini <<'EOF2'
[window]
W=600
H=600
[option]
int=600000
Last=0
Bord=
EOF2
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
# Held from before its preparation begins: that comes with b.jpg's step.
lf_expect_eq "$(lf_do slow-reads hold slow.jpg)" $'waiting=0\nheld=0' "reads held before the step"
lf_next 'C:\app\b.jpg' >/dev/null
reading() { [[ $(lf_driver slow-reads state) == waiting=1* ]]; }
lf_poll "the worker to read slow.jpg" reading
preparing() {
  lf_expect_contains "$(lf_do slow-reads state)" waiting=1 "the preparation of slow.jpg $1"
}

lf_do tray rdown
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu ' ' ' ' ' ')" "menu during the preparation"
preparing "while the menu was open"
lf_do choose "一時停止"
lf_do tray rdown
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu ' ' ' ' ' ' x)" "menu after 一時停止, still preparing"
preparing "after 一時停止"
# The step now waits for the worker; the window keeps answering meanwhile.
lf_do choose "次を表示"
lf_do tray rdown
lf_expect_eq "$(lf_do menu)" "$(lf_tray_menu ' ' ' ' ' ' x)" "menu while the step waits for its photo"
lf_do menu-close
preparing "while its step waits"
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\b.jpg】' "tip while the step waits"

lf_do slow-reads release >/dev/null
lf_do wait-tip 'Lumiframe【C:\app\slow.jpg】' >/dev/null
lf_expect_eq "$(lf_info "$form" client)" 600,600 "client size for slow.jpg"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
