#!/usr/bin/env bash
# Lumiframe.exe is one static file: it imports only DLLs every Windows has.
set -euo pipefail
exe=${LUMIFRAME_WIN_BUILD:?}/Lumiframe.exe
allowed='^(kernel32|user32|gdi32|shell32|comctl32|comdlg32|advapi32|ole32|msvcrt)\.dll$'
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
# The per-monitor DPI calls exist only from Windows 10 on: they are looked up at run time, never
# imported.
names=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { dll = tolower($3) } NF == 3 && $1 ~ /^[0-9a-f]+$/ { print dll ":" $3 }')
for fn in GetDpiForWindow GetDpiForSystem AdjustWindowRectExForDpi GetSystemMetricsForDpi \
  SystemParametersInfoForDpi SetThreadDpiAwarenessContext SetProcessDpiAwarenessContext \
  GetDpiForMonitor; do
  if grep -q ":$fn\$" <<<"$names"; then echo "FAIL: $fn is imported"; exit 1; fi
done
grep -q '^user32.dll:GetMonitorInfoA$' <<<"$names" || { echo "FAIL: no import names read"; exit 1; }
# The manifest declares the program DPI aware, per monitor where the system can, else system-wide.
for line in \
  '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' \
  '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, System</dpiAwareness>'; do
  grep -aqF "$line" "$exe" || { echo "FAIL: the manifest lacks $line"; exit 1; }
done
# Large-address-aware: 4 GiB of address space on 64-bit Windows; the pixel
# budget counts on it.
i686-w64-mingw32-objdump -p "$exe" | sed -n '/^Characteristics/,/^Time/p' | grep -q 'large address aware' \
  || { echo "FAIL: not large-address-aware"; exit 1; }
echo "PASS: imports: $(tr '\n' ' ' <<<"$imports")"
