#!/bin/bash
# The version box's address is a build setting. Without one (the default) Yes opens Lumiframe.txt
# beside the exe, and says so in the standard error box when the notes are not there; a build that
# names an address offers that address and opens it.
source "$(dirname "$0")/lib.sh"
lf_setup
address=https://example.net/lumiframe/
# The configured build, of the program alone, beside the test.
variant=$LF_DIR/variant
cmake -S "$LF_ROOT" -B "$variant" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$LF_ROOT/cmake/mingw-i686.cmake" \
  -DLUMIFRAME_HOMEPAGE="$address" >"$LF_DIR/variant.log" 2>&1 &&
  cmake --build "$variant" -j2 --target Lumiframe >>"$LF_DIR/variant.log" 2>&1 ||
  { tail -20 "$LF_DIR/variant.log" >&2; lf_fail "the build with an address failed"; }

convert -size 80x60 xc:blue "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_record_opens txtfile http https
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do tray rdown
lf_do choose "バージョン"
lf_version_box >/dev/null
lf_do answer yes
lf_expect_eq "$(lf_do box --caption Lumiframe)" 'Lumiframe
ファイル C:\app\Lumiframe.txt が見つかりません.' "error box without the notes"
lf_do answer ok
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
[[ ! -e $LF_OPENED ]] || lf_fail "opened: $(<"$LF_OPENED")"

cp "$variant/Lumiframe.exe" "$LF_APP/Lumiframe.exe"
lf_start
form=$(lf_do wait-window TForm1 --visible)
lf_do tray rdown
lf_do choose "バージョン"
lf_expect_eq "$(lf_do box --caption 情報 | sed -n '6,7p')" "操作方法は作者ホームページ[$address]にて公開中です。
 作者ホームページに移動しますか？" "lines 5 and 6 with an address"
lf_do answer yes
lf_poll "the address to be opened" test -s "$LF_OPENED"
lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(tr -d '\r' <"$LF_OPENED")" "$address" "what was opened"
rm -rf "$variant"
lf_pass
