#!/bin/bash
# Files of a few bytes that would cost seconds of decoding or a gigabyte of wallpaper: scans that
# cost far more a block than plain ones (arithmetic coding, a restart after every block, refinement),
# and headers that claim 18,000 x 18,000 pixels. The wallpaper step refuses each with the decoder's
# error, leaves the wallpaper as it was, and goes on to the next photo.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 60x40 xc:green "$LF_APP/ok.jpg" || lf_fail "cannot make the photo"
"$LF_ROOT/tests/fixtures/make-scan-bombs" "$LF_APP" || lf_fail "cannot make the scan files"
# 18,000 x 18,000 grey: a baseline frame with its tables and an empty scan, and a bitmap header alone.
perl -e '
  sub seg { my ($m, $body) = @_; return pack("CCn", 0xFF, $m, length($body) + 2) . $body }
  my $one = "\x00\x01" . ("\x00" x 15) . "\x00";
  print "\xFF\xD8", seg(0xDB, "\x00" . ("\x01" x 64)), seg(0xC0, pack("CnnC", 8, 18000, 18000, 1) . "\x01\x11\x00"),
        seg(0xC4, $one), seg(0xC4, "\x10" . substr($one, 1)), seg(0xDA, "\x01\x01\x00\x00\x3F\x00"), "\xFF\xD9"' \
  >"$LF_APP/claims.jpg"
perl -e 'print "BM", pack("VvvV", 54, 0, 0, 54), pack("VVVvvVVVVVV", 40, 18000, 18000, 1, 24, 0, 0, 0, 0, 0, 0)' \
  >"$LF_APP/claims.bmp"
lf_csv 'C:\app\ok.jpg' 'C:\app\arith-ri1-990.jpg' 'C:\app\arith-ri1-1010.jpg' 'C:\app\huff-ri1-990.jpg' \
  'C:\app\huff-refine-990.jpg' 'C:\app\claims.jpg' 'C:\app\claims.bmp'
{ lf_section window; lf_option int=600000 Last=0 mode=B; } | lf_ini
wallpaper=$WINEPREFIX/drive_c/windows/LFWallpaper.bmp
lf_start
lf_do wait-tip 'Lumiframe【C:\app\ok.jpg】' >/dev/null
lf_poll "the wallpaper" test -s "$wallpaper"
cp "$wallpaper" "$LF_DIR/ok.bmp"
for error in 19 19 19 19 41 41; do
  lf_do tray rdown >/dev/null
  lf_do choose "次を表示" >/dev/null
  lf_expect_eq "$(lf_do box --caption Lumiframe)" "Lumiframe"$'\n'"JPEG エラー #$error." "error box"
  lf_do answer ok >/dev/null
  cmp -s "$LF_DIR/ok.bmp" "$wallpaper" || lf_fail "the wallpaper changed"
done
lf_next 'C:\app\ok.jpg' >/dev/null
lf_do tray rdown >/dev/null
lf_do choose "終了" >/dev/null
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_pass
