#!/bin/bash
# Faults from outside: the list file held by another program at start (open for writing, or with no
# sharing at all), the executable's folder read-only at "終了", a full disk while the list file and
# the wallpaper file are written, and a Windows directory that takes no new file in wallpaper mode.
# Each error shows in the error box, the program keeps running with its tray icon, and the files
# written before stay byte for byte as they were; nothing the user had is lost. A folder that takes
# no new file still lets its existing files be written in place, and the wallpaper goes to the
# user's local application data where the Windows directory refuses it. Where this machine allows
# no chattr or no tmpfs mount, those cases are skipped with a message.
source "$(dirname "$0")/lib.sh"
# Immutable folders left by an aborted run would keep lf_setup from clearing the work folder.
for path in drive_c/windows drive_c/app drive_c/users/Łukasz/AppData/Local/Lumiframe; do
  chattr -i "$LF_WORK/$LF_NAME/prefix/$path" 2>/dev/null
done
lf_setup

IMMUTABLE=()
MOUNTS=()
fault_restore() {
  local path
  for path in "${IMMUTABLE[@]}"; do chattr -i "$path" 2>/dev/null; done
  IMMUTABLE=()
  for path in "${MOUNTS[@]}"; do umount -l "$path" 2>/dev/null; done
  MOUNTS=()
}
trap 'rc=$?; fault_restore; (exit $rc); lf_cleanup' EXIT
immutable() { chattr +i "$1" 2>/dev/null && IMMUTABLE+=("$1"); }
mutable() { chattr -i "$1" || lf_fail "cannot undo chattr +i $1"; }

convert -size 400x300 gradient:red-blue "$LF_APP/a.jpg" &&
  convert -size 300x400 plasma:fractal "$LF_APP/b.jpg" &&
  convert -size 30x20 xc:green "$LF_APP/c.jpg" || lf_fail "cannot make the photos"
windows=$WINEPREFIX/drive_c/windows
wallpaper=$windows/LFWallpaper.bmp

menu() {
  lf_do tray rdown
  lf_do choose "$1"
}
error_box() {
  lf_expect_eq "$(lf_do box --caption Lumiframe)" "Lumiframe
$1" "error box"
  lf_do answer ok
  lf_expect_eq "$(lf_do tray-icon)" present "tray icon after the error"
}
# The second "終了" after a failed first one ends the program normally.
quit() {
  local form
  form=$(lf_do wait-window TForm1) || exit 1
  menu "終了"
  lf_do wait-tray absent "$form"
  lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
}
# The size in a bitmap's header is the file's size.
bmp_whole() {
  local size
  size=$(od -An -t u4 -j 2 -N 4 "$1" | tr -d ' ')
  [[ $(head -c 2 "$1") == BM && $size == "$(stat -c %s "$1")" ]] || lf_fail "$1 is not a whole bitmap"
}
same() { cmp -s "$1" "$2" || lf_fail "$3 was changed"; }
# The width in a bitmap's header.
bmp_width() { od -An -t d4 -j 18 -N 4 "$1" | tr -d ' '; }
no_box() { lf_driver box --timeout 1 >/dev/null 2>&1 && lf_fail "a box is open: $1"; return 0; }
settings() {
  lf_ini <<EOF
[option]
Last=0
int=${2:-600000}
mode=$1
EOF
}

# ---- The list file held open for writing: the load fails, the rest of the start is skipped ----
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg'
cp "$LF_APP/Lumiframe.csv" "$LF_DIR/list.csv"
settings A 500
lf_hold 'C:\app\Lumiframe.csv'
lf_start
error_box 'ファイル C:\app\Lumiframe.csv は開けません.'
# No first-run prompt and no start phase: the timer keeps its design 10 s, so no step has written
# the tip after well over the 100 ms of a normal start (nor the 500 ms of the settings).
sleep 1.5
lf_expect_eq "$(lf_do tips)" Lumiframe "tip after the failed load"
lf_do wait-gone '#32770' --visible
same "$LF_DIR/list.csv" "$LF_APP/Lumiframe.csv" "the held list file"
lf_release
# The list that could not be read is not replaced by the empty one at "終了".
menu "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code after the failed load"
same "$LF_DIR/list.csv" "$LF_APP/Lumiframe.csv" "the list file after the failed load"

# ---- The list file held with no sharing (an editor has it open): not a missing list ----
# LF line breaks and no break at the end, as an editor may leave them.
printf 'C:\\app\\a.jpg\nC:\\app\\b.jpg' >"$LF_APP/Lumiframe.csv"
cp "$LF_APP/Lumiframe.csv" "$LF_DIR/list.csv"
settings A
lf_hold 'C:\app\Lumiframe.csv' --exclusive
lf_start
# The load error, not the first-run prompt.
error_box 'ファイル C:\app\Lumiframe.csv は開けません.'
lf_do wait-gone '#32770' --visible
menu "画像登録"
lf_do file-dialog 'C:\app\c.jpg'
# Still held: the list write cannot read it either, and the close is abandoned.
menu "終了"
error_box 'ファイル C:\app\Lumiframe.csv は開けません.'
same "$LF_DIR/list.csv" "$LF_APP/Lumiframe.csv" "the held list file after the failed close"
# The end of the session leaves it as it is too.
lf_expect_eq "$(lf_do end-session TForm1)" "query=1" "answer to the end of the session"
no_box "after the end of the session"
same "$LF_DIR/list.csv" "$LF_APP/Lumiframe.csv" "the held list file after the end of the session"
lf_release
quit
# The file's entries first, with CR LF breaks, then the one registered meanwhile.
printf 'C:\\app\\a.jpg\r\nC:\\app\\b.jpg\r\nC:\\app\\c.jpg\r\n' >"$LF_DIR/expected.csv"
same "$LF_DIR/expected.csv" "$LF_APP/Lumiframe.csv" "the list file written after the release"

# ---- The executable's folder read-only at "終了" ----
lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg'
cp "$LF_APP/Lumiframe.csv" "$LF_DIR/list.csv"
if immutable "$LF_APP"; then
  mutable "$LF_APP"
  # Without a settings file the settings write has to create one, and fails first.
  rm -f "$LF_APP/Lumiframe.ini"
  lf_start
  # Default settings: "Last" 1 shows the second entry first.
  lf_do wait-tip 'Lumiframe【C:\app\b.jpg】'
  immutable "$LF_APP"
  menu "終了"
  error_box 'C:\app\Lumiframe.ini に書き込めません.'
  [[ ! -e $LF_APP/Lumiframe.ini ]] || lf_fail "a settings file appeared in the read-only folder"
  same "$LF_DIR/list.csv" "$LF_APP/Lumiframe.csv" "the list file"
  mutable "$LF_APP"
  # With the settings file there, its keys are written in place; a list file that is not there
  # needs a new file.
  settings A
  rm "$LF_APP/Lumiframe.csv"
  immutable "$LF_APP"
  menu "終了"
  error_box 'ファイル C:\app\Lumiframe.csv を作成できません.'
  [[ ! -e $LF_APP/Lumiframe.csv ]] || lf_fail "a list file appeared in the read-only folder"
  mutable "$LF_APP"
  # A list file that is there is written in place, all of it: the old text is longer.
  printf 'C:\\app\\old-and-longer-than-the-list.jpg\r\n%.0s' 1 2 3 >"$LF_APP/Lumiframe.csv"
  immutable "$LF_APP"
  quit
  same "$LF_DIR/list.csv" "$LF_APP/Lumiframe.csv" "the list file written in place"
  lf_expect_eq "$(find "$LF_APP" -name '*.tmp~')" "" "temporary files in the read-only folder"
  mutable "$LF_APP"
else
  lf_log "SKIP the read-only folder: chattr +i does not work here"
fi

# ---- The Windows directory takes no new file in wallpaper mode ----
# As on Windows for a user who is not an administrator. The local application data folder is under
# a user name that code page 932 cannot spell.
appdata='C:\users\Łukasz\AppData\Local'
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
lf_wine reg add "$folders\User Shell Folders" /v 'Local AppData' /t REG_EXPAND_SZ /d "$appdata" /f &&
  lf_wine reg add "$folders\Shell Folders" /v 'Local AppData' /d "$appdata" /f ||
  lf_fail "cannot move the local application data folder"
fallback=$WINEPREFIX/drive_c/users/Łukasz/AppData/Local/Lumiframe
if immutable "$windows"; then
  mutable "$windows"
  lf_csv 'C:\app\a.jpg' 'C:\app\b.jpg'
  settings B
  lf_start
  lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
  bmp_whole "$wallpaper"
  immutable "$windows"
  # The file already there may still be written: the step rewrites it in place, with no box.
  menu "次を表示"
  lf_do wait-tip 'Lumiframe【C:\app\b.jpg】'
  no_box "after the step that wrote in place"
  bmp_whole "$wallpaper"
  lf_expect_eq "$(bmp_width "$wallpaper")" 300 "width of the wallpaper written in place"
  lf_expect_eq "$(lf_do wallpaper)" 'C:\windows\LFWallpaper.bmp' "desktop wallpaper"
  [[ ! -e $fallback ]] || lf_fail "the local application data folder was used while not needed"
  # No file to write over: the wallpaper goes to the user's local application data.
  mutable "$windows"
  rm "$wallpaper"
  immutable "$windows"
  menu "次を表示"
  lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
  no_box "after the step that wrote to the local application data"
  lf_expect_eq "$(lf_do wallpaper)" "$appdata\Lumiframe\LFWallpaper.bmp" "desktop wallpaper"
  bmp_whole "$fallback/LFWallpaper.bmp"
  lf_expect_eq "$(bmp_width "$fallback/LFWallpaper.bmp")" 400 "width of the fallback wallpaper"
  [[ ! -e $wallpaper ]] || lf_fail "a wallpaper file appeared in the read-only Windows directory"
  # Neither place takes the file: the error names the last place tried, nothing is changed.
  rm "$fallback/LFWallpaper.bmp"
  immutable "$fallback"
  menu "次を表示"
  box=$(lf_do box --caption Lumiframe)
  [[ $box == "Lumiframe"$'\n''ファイル C:\users\'*'ukasz\AppData\Local\Lumiframe\LFWallpaper.bmp を作成できません.' ]] ||
    lf_fail "error box: $box"
  lf_do answer ok
  lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\a.jpg】' "tip after the failed step"
  # What the step wrote: nothing. The next photo's side file, prepared before the lock, may stay.
  lf_expect_eq "$(ls -A "$fallback" | grep -vx 'LFWallpaper.bmp.next~')" "" "the read-only fallback folder"
  mutable "$fallback"
  mutable "$windows"
  quit
else
  lf_log "SKIP the read-only Windows directory: chattr +i does not work here"
fi

# ---- A full disk: the program on a small tmpfs mapped as drive D: ----
disk=$LF_DIR/disk
mkdir -p "$disk"
if mount -t tmpfs -o size=4m tmpfs "$disk" 2>/dev/null; then
  MOUNTS+=("$disk")
  ln -s "$disk" "$WINEPREFIX/dosdevices/d:"
  cp "$LF_BUILD/$LF_EXE" "$disk/"
  # Long enough (20 KB) not to fit where the settings file's copy does.
  { printf 'C:\\app\\a.jpg\r\nC:\\app\\b.jpg\r\n'; for ((i = 0; i < 1400; ++i)); do printf 'C:\\app\\a.jpg\r\n'; done; } \
    >"$disk/Lumiframe.csv"
  # Just under a page (4 KB, what tmpfs allocates): the keys the program adds at the close, at
  # its end, take it past one.
  { printf '[note]\r\ntext='; head -c 3950 /dev/zero | tr '\0' n
    printf '\r\n[option]\r\nLast=0\r\nint=500\r\nmode=B\r\n'; } >"$disk/Lumiframe.ini"
  cp "$disk/Lumiframe.csv" "$LF_DIR/list.csv"
  (cd "$disk" && exec wine "$LF_EXE" </dev/null >"$LF_DIR/app.out" 2>"$LF_DIR/app.err") &
  LF_APP_PID=$!
  lf_poll "the first wallpaper" test -s "$wallpaper"
  dd if=/dev/zero of="$disk/filler" bs=64k 2>/dev/null
  # Wallpaper: the temporary file of the next one, prepared beside it, lands on the full disk. A
  # preparation may have its own temporary file there for a moment.
  lf_poll "the temporary wallpaper file to point to the full disk" \
    ln -s "$disk/wallpaper.tmp" "$wallpaper.next~.tmp~"
  lf_do box --caption Lumiframe >/dev/null
  # No step succeeds after the link is there, and the failed one has stopped the slideshow.
  cp "$wallpaper" "$LF_DIR/wallpaper.bmp"
  error_box 'ストリームへの書き込みエラー.'
  same "$LF_DIR/wallpaper.bmp" "$wallpaper" "the wallpaper file"
  bmp_whole "$wallpaper"
  # Wine deletes a link's target, not the link: the temporary file is gone, our link stays.
  [[ ! -e $disk/wallpaper.tmp ]] || lf_fail "the temporary wallpaper file was left on the disk"
  rm -f "$wallpaper.next~.tmp~"
  # Settings: their copy does not fit, and the old file stays as it was.
  cp "$disk/Lumiframe.ini" "$LF_DIR/settings.ini"
  menu "終了"
  error_box 'D:\Lumiframe.ini に書き込めません.'
  same "$LF_DIR/settings.ini" "$disk/Lumiframe.ini" "the settings file on the full disk"
  [[ ! -e $disk/Lumiframe.ini.tmp~ ]] || lf_fail "the settings file's copy was left on the disk"
  same "$LF_DIR/list.csv" "$disk/Lumiframe.csv" "the list file after the failed settings write"
  # One page free: room for the copy, not for what the program writes into it. The system says
  # every value was written (Wine's does; it stops writing at the full disk), so only reading the
  # copy back tells the cut file from the whole one.
  rm -f "$disk/filler"
  dd if=/dev/zero of="$disk/filler" bs=4k count=$(($(df --output=avail -B4k "$disk" | tail -n 1) - 1)) 2>/dev/null
  menu "終了"
  error_box 'D:\Lumiframe.ini に書き込めません.'
  same "$LF_DIR/settings.ini" "$disk/Lumiframe.ini" "the settings file when the copy could not grow"
  [[ ! -e $disk/Lumiframe.ini.tmp~ ]] || lf_fail "the settings file's copy was left on the disk"
  # Room for the settings file's copy but not for the new list file.
  rm -f "$disk/filler"
  dd if=/dev/zero of="$disk/filler" bs=4k count=$(($(df --output=avail -B4k "$disk" | tail -n 1) - 2)) 2>/dev/null
  menu "終了"
  error_box 'ストリームへの書き込みエラー.'
  same "$LF_DIR/list.csv" "$disk/Lumiframe.csv" "the list file on the full disk"
  cmp -s "$LF_DIR/settings.ini" "$disk/Lumiframe.ini" && lf_fail "the settings were not written with room for them"
  (($(stat -c %s "$disk/Lumiframe.ini") > 4096)) || lf_fail "the settings written did not outgrow a page"
  rm -f "$disk/filler"
  quit
  same "$LF_DIR/list.csv" "$disk/Lumiframe.csv" "the list file written at the end"
else
  lf_log "SKIP the full disk: this machine does not allow a tmpfs mount"
fi
lf_pass
