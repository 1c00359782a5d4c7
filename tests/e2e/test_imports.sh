#!/usr/bin/env bash
# Lumiframe.exe is one static file: it imports only DLLs every Windows has.
set -euo pipefail
exe=${LUMIFRAME_WIN_BUILD:?}/Lumiframe.exe
allowed='^(kernel32|user32|gdi32|shell32|comctl32|comdlg32|advapi32|msvcrt)\.dll$'
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "FAIL: no import table read"; exit 1; }
bad=$(grep -Ev "$allowed" <<<"$imports" || true)
if [ -n "$bad" ]; then
  echo "FAIL: unexpected imports: $bad"
  exit 1
fi
# The version resource and the icon are inside.
for what in MAINICON UNIT1 UNIT2; do
  # Resource names are stored in UTF-16.
  grep -aqP "$(sed 's/./&\\x00/g' <<<"$what")" "$exe" || { echo "FAIL: resource $what missing"; exit 1; }
done
echo "PASS: imports: $(tr '\n' ' ' <<<"$imports")"
