#!/bin/bash
# List files as other programs and faults leave them: one held at the start and removed before the
# close (the close writes the list it has), one saved as Unicode by an editor (read in its encoding,
# written back in the code page; a name the code page cannot spell goes by its short name, or keeps
# the file's names as they are), and one whose in-place write was cut off (its leading zero byte
# tells so; the file is left alone).
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 64x48 xc:navy "$LF_APP/a.jpg" && mkdir -p "$LF_APP/表" &&
  convert -size 48x64 xc:olive "$LF_APP/表/b.jpg" && convert -size 40x40 xc:teal "$LF_APP/café.jpg" ||
  lf_fail "cannot make the photos"
list=$LF_APP/Lumiframe.csv
settings() { { lf_section window; lf_option int=600000 Last=0; } | lf_ini; }
error_box() {
  lf_expect_eq "$(lf_do box --caption Lumiframe)" "Lumiframe"$'\n'"$1" "error box"
  lf_do answer ok
}
quit() {
  lf_do tray rdown >/dev/null
  lf_do choose "終了" >/dev/null
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
}
# The list file as the program wrote it, as UTF-8 lines.
written() { lf_read_cp932 "$list"; }

# ---- Held at the start, then gone: "終了" writes the list as it is now ----
settings
lf_csv 'C:\app\a.jpg'
lf_hold 'C:\app\Lumiframe.csv' --exclusive
lf_start
error_box 'ファイル C:\app\Lumiframe.csv は開けません.'
lf_release
rm "$list"
lf_do tray rdown >/dev/null
lf_do choose "画像登録" >/dev/null
lf_do file-dialog 'C:\app\表\b.jpg' >/dev/null
quit
lf_expect_eq "$(written)" 'C:\app\表\b.jpg' "list written after the file went"

# ---- Unicode: UTF-16 LE (Notepad's "Unicode"), BE and UTF-8, each with its byte-order mark ----
names='C:\app\a.jpg
C:\app\表\b.jpg
C:\app\café.jpg'
for encoding in UTF-16LE UTF-16BE UTF-8; do
  settings
  { printf '\xEF\xBB\xBF' | iconv -f UTF-8 -t "$encoding"; sed 's/$/\r/' <<<"$names" | iconv -f UTF-8 -t "$encoding"; } >"$list"
  lf_start
  lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
  quit
  got=$(written)
  lf_expect_eq "$(head -n 2 <<<"$got")" 'C:\app\a.jpg
C:\app\表\b.jpg' "the first two names of the $encoding list, written back"
  # café is outside code page 932: its short name, which opens the same file.
  short=$(sed -n 3p <<<"$got")
  [[ $short =~ ^'C:\app\'[A-Z0-9_~]+'.JPG'$ ]] || lf_fail "not a short name: $short"
  [[ $(head -c 4 "$list" | od -An -tx1 | tr -d ' ') == 433a5c61 ]] || lf_fail "the list was written with a mark"
done

# A name that is neither in the code page nor there to give a short name: the load error names the
# file, the other names are read, and the file keeps every byte it holds; a photo registered meanwhile
# is added after them, in the file's own encoding.
settings
{ printf '\xEF\xBB\xBF'; printf 'C:\\app\\a.jpg\r\nC:\\app\\gone-é.jpg\r\n'; } | iconv -f UTF-8 -t UTF-16LE >"$list"
cp "$list" "$LF_DIR/unicode.csv"
lf_start
error_box 'ファイル C:\app\Lumiframe.csv は開けません.'
lf_do tray rdown >/dev/null
lf_do choose "次を表示" >/dev/null
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
lf_do tray rdown >/dev/null
lf_do choose "画像登録" >/dev/null
lf_do file-dialog 'C:\app\表\b.jpg' >/dev/null
quit
{ cat "$LF_DIR/unicode.csv"; printf 'C:\\app\\表\\b.jpg\r\n' | iconv -f UTF-8 -t UTF-16LE; } >"$LF_DIR/expected.csv"
cmp -s "$LF_DIR/expected.csv" "$list" ||
  lf_fail "not the Unicode list with the registered photo after it: $(iconv -f UTF-16LE -t UTF-8 "$list" | tr '\r\n' '  ')"

# ---- Cut off while written in place: a zero byte, the new list's head, the old one's tail ----
# What was read of it is shown, but it is not the list: the file stays for the user to mend, and a
# registration says it will not be kept.
settings
printf '\0C:\\app\\a.jpg\r\nC:\\app\\表\\b.jpg\r\nC:\\app\\a.j' | iconv -f UTF-8 -t CP932 >"$list"
cp "$list" "$LF_DIR/torn.csv"
lf_start
error_box 'ファイル C:\app\Lumiframe.csv は開けません.'
lf_do tray rdown >/dev/null
lf_do choose "次を表示" >/dev/null
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
lf_do tray rdown >/dev/null
lf_do choose "画像登録" >/dev/null
lf_do file-dialog 'C:\app\café.jpg' >/dev/null
lf_expect_eq "$(lf_do box)" '情報
ファイル C:\app\Lumiframe.csv が壊れているため、登録した画像は保存されません。' "registration into the cut-off list"
lf_do answer ok
quit
cmp -s "$LF_DIR/torn.csv" "$list" || lf_fail "the cut-off list file was written back"
lf_pass
