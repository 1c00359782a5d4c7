#!/usr/bin/env bash
# The release zip: Lumiframe.exe as built, Lumiframe.txt in Shift-JIS with CR LF, the licence and the
# third-party notices, which name every library the exe's link map shows; and the same sources built
# again in another folder give the same exe and the same zip, byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${LUMIFRAME_WIN_BUILD:?}/Lumiframe.exe
work=${LUMIFRAME_E2E_WORK:?}/test_release
fail() { echo "FAIL test_release: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work/first"
export SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1767225600)

first=$(DIST_DIR="$work/first" LUMIFRAME_DIST_EXE="$exe" bash "$root/scripts/dist" 2>/dev/null)
zip_name=$(awk '{print $2}' <<<"$first")
[[ $zip_name =~ ^Lumiframe-[0-9]+\.[0-9]+\.[0-9]+\.zip$ ]] || fail "dist printed: $first"
(cd "$work/first" && sha256sum -c --quiet <<<"$first") || fail "the printed SHA-256 is not the zip's"
zip=$work/first/$zip_name
[[ $(zipinfo -1 "$zip") == $'Lumiframe.exe\nLumiframe.txt\nLICENSE.txt\nTHIRD-PARTY-NOTICES.txt' ]] ||
  fail "entries: $(zipinfo -1 "$zip" | tr '\n' ' ')"
unzip -p "$zip" Lumiframe.exe | cmp -s - "$exe" || fail "the zipped exe is not the built one"
unzip -p "$zip" Lumiframe.txt >"$work/Lumiframe.txt"
perl -0777 -ne 'exit((/(?<!\r)\n|\r(?!\n)/ || !/\r\n\z/) ? 1 : 0)' "$work/Lumiframe.txt" ||
  fail "Lumiframe.txt has a line break that is not CR LF"
iconv -f CP932 -t UTF-8 "$work/Lumiframe.txt" | sed 's/\r$//' | cmp -s - "$root/release/Lumiframe.txt" ||
  fail "Lumiframe.txt is not the Shift-JIS form of release/Lumiframe.txt"
notes=$(iconv -f CP932 -t UTF-8 "$work/Lumiframe.txt")
for needle in "This software is based in part on the work of the Independent JPEG Group" \
  THIRD-PARTY-NOTICES.txt; do
  [[ $notes == *"$needle"* ]] || fail "Lumiframe.txt does not say: $needle"
done
# The version resource names the licence, with no "All rights reserved".
version_strings=$(wrestool -x --raw -t 16 "$exe" | tr -d '\0')
[[ $version_strings == *'LegalCopyright'*'Copyright (C) 2026 Lumiframe developers (MIT License)'* &&
   $version_strings != *'ights reserved'* ]] || fail "the version resource's copyright is not the MIT one"
unzip -p "$zip" LICENSE.txt | sed 's/\r$//' | cmp -s - "$root/LICENSE" || fail "LICENSE.txt is not LICENSE"
unzip -p "$zip" LICENSE.txt | grep -q '^MIT License' || fail "LICENSE.txt is not the MIT License"
unzip -p "$zip" THIRD-PARTY-NOTICES.txt >"$work/notices.txt"
[[ $(head -c 3 "$work/notices.txt" | od -An -tx1 | tr -d ' ') == efbbbf ]] ||
  fail "THIRD-PARTY-NOTICES.txt does not start with a UTF-8 byte order mark"
perl -0777 -ne 'exit((/(?<!\r)\n|\r(?!\n)/ || !/\r\n\z/) ? 1 : 0)' "$work/notices.txt" ||
  fail "THIRD-PARTY-NOTICES.txt has a line break that is not CR LF"
map=${exe%.exe}.map
libraries=$(bash "$root/scripts/third-party" "$map") || fail "no libraries read from $map"
# The exe is more than our code: the JPEG decoder, the C++ runtime, the start-up code.
for library in libjpeg.a libstdc++.a libpthread.a crt2.o; do
  grep -qx "$library" <<<"$libraries" || fail "the link map does not show $library"
done
bash "$root/scripts/third-party" "$map" "$work/notices.txt" || fail "the zipped notices miss a library"
# A notices file that leaves one out stops the zip.
sed 's/ libjpeg\.a//' "$root/release/THIRD-PARTY-NOTICES.txt" >"$work/short.txt"
bash "$root/scripts/third-party" "$map" "$work/short.txt" 2>"$work/short.err" &&
  fail "notices without libjpeg.a passed"
grep -q 'libjpeg\.a' "$work/short.err" || fail "the check did not name libjpeg.a: $(<"$work/short.err")"

# A second checkout at another path, sharing only the cross-built libjpeg-turbo, as another
# machine with the same packages would have it.
copy=$work/elsewhere/a/longer/path/Lumiframe
mkdir -p "$copy/build"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
ln -s "$root/build/deps" "$copy/build/deps"
second=$(DIST_DIR="$work/second" bash "$copy/scripts/dist" 2>"$work/second.log") ||
  { tail -20 "$work/second.log"; fail "the second build failed"; }
cmp "$copy/build/win/Lumiframe.exe" "$exe" || fail "the exe built in $copy differs"
cmp "$work/second/$zip_name" "$zip" || fail "the zips differ"
[[ $second == "$first" ]] || fail "the printed SHA-256 differs: $second"
rm -rf "$work"
echo "PASS test_release: $first"
