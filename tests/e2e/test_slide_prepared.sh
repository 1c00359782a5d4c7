#!/bin/bash
# Window mode with the next photo prepared while the interval runs. "前を表示" while a slow photo is
# being prepared shows the previous photo and never the slow one; a damaged photo's error box comes
# at its step, never while it was being prepared, and once; "終了" while a 100-million-pixel photo is
# being prepared stops its decode, ends the program and writes both files.
source "$(dirname "$0")/lib.sh"
lf_setup
# A grey baseline JPEG with a second 1x1 component added to its frame and its scan: its header
# parses, its pixels fail to decode.
two_components() {
  convert -size 64x48 plasma: -colorspace Gray pgm:- | cjpeg -baseline |
    perl -0777 -pe 's/\xFF\xC0\x00\x0B(.{5})\x01(...)/\xFF\xC0\x00\x0E${1}\x02${2}\x02\x11\x00/s or die;
                    s/\xFF\xDA\x00\x08\x01(..)/\xFF\xDA\x00\x0A\x02${1}\x02\x00/s or die' >"$1" ||
    lf_fail "cannot make $1"
}
convert -size 60x40 xc:green "$LF_APP/a.jpg" && convert -size 30x60 xc:blue "$LF_APP/c.jpg" &&
  convert -seed 5 -size 4096x4096 plasma:fractal -interlace JPEG -quality 90 "$LF_APP/slow.jpg" &&
  convert -size 10000x10000 gradient:red-blue -interlace JPEG -quality 100 "$LF_APP/huge.jpg" ||
  lf_fail "cannot make the photos"
two_components "$LF_APP/bad.jpg"
lf_csv 'C:\app\a.jpg' 'C:\app\slow.jpg' 'C:\app\bad.jpg' 'C:\app\huge.jpg' 'C:\app\c.jpg'
# A 600 x 600 window decodes a 4096 x 4096 photo at 2/8, so every scan of the progressive one is read.
lf_ini <<'EOF2'
[window]
W=600
H=600
[option]
int=600000
Last=0
Bord=
EOF2
touch -d '2001-01-01' "$LF_APP/Lumiframe.csv"
lf_start

form=$(lf_do wait-window TForm1 --visible)
client() { lf_info "$form" client; }
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
lf_expect_eq "$(client)" 900,600 "client size for a.jpg"
# The decode of huge.jpg (over 1 MB: read in pieces), once under way, waits at its second read
# until the close.
lf_do slow-reads hold huge.jpg 'C:\app\huge-reads.txt' >/dev/null
# slow.jpg is being prepared now; back goes to the list's previous entry, and stays there.
lf_do tray rdown
lf_do choose "前を表示"
lf_do wait-tip 'Lumiframe【C:\app\c.jpg】' >/dev/null
lf_expect_eq "$(client)" 300,600 "client size for c.jpg"
until=$((SECONDS + 2))
while ((SECONDS < until)); do
  lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\c.jpg】' "tip after the step back"
  lf_expect_eq "$(client)" 300,600 "client size after the step back"
  sleep 0.2
done

# Forward again: a.jpg, then slow.jpg, then bad.jpg, whose failed decode is prepared but not shown.
lf_next 'C:\app\a.jpg' >/dev/null
lf_next 'C:\app\slow.jpg' >/dev/null
lf_expect_eq "$(client)" 600,600 "client size for slow.jpg"
until=$((SECONDS + 2))
while ((SECONDS < until)); do
  lf_expect_eq "$(lf_do box-count)" 0 "boxes before the damaged photo's step"
  sleep 0.2
done
lf_do tray rdown
lf_do choose "次を表示"
box=$(lf_do box --caption Lumiframe)
[[ $box =~ ^Lumiframe$'\n'"JPEG エラー #"[0-9]+\.$ ]] || lf_fail "error box: $box"
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\bad.jpg】' "tip at the damaged photo's box"
lf_do answer ok
lf_do wait-gone '#32770' --visible
lf_expect_eq "$(lf_do box-count)" 0 "boxes after the damaged photo's box"

# huge.jpg has been in preparation since that step (at 2/8: all of its scans); the close stops it
# between rows: once the close waits for the worker, the read it was held at is its last.
reading() { [[ $(lf_driver slow-reads state) == waiting=1* ]]; }
lf_poll "the decode of huge.jpg to be under way" reading
lf_do slow-reads release-at-wait >/dev/null
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
reads=$(tr -d '\r' <"$LF_APP/huge-reads.txt")
[[ $reads == *$'read\nwait' ]] || lf_fail "reads of huge.jpg after the close waited for them: $(tr '\n' ' ' <<<"$reads")"
lf_expect_eq "$(lf_written_section option | sed -n 's/^Last=//p')" 2 "the last photo shown, as written"
[[ $LF_APP/Lumiframe.csv -nt $LF_APP/a.jpg ]] || lf_fail "the list file was not written"
lf_pass
