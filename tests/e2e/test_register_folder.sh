#!/bin/bash
# Registering a folder and a drop: "フォルダを登録" takes every photo of a tree in path order, its
# subfolders, a Japanese name and a format only the system decodes (PNG) included, a file before the
# folder of the same stem, and passes over what the list has already (in another case), a hidden
# file, a non-photo and folders that are links (one of them a loop back up the tree); a name outside
# the code page comes by its short name. Two files and a folder dropped on the photo window join the
# list the same way.
source "$(dirname "$0")/lib.sh"
lf_setup
tree=$LF_APP/tree
mkdir -p "$tree/a" "$tree/sub/deeper" "$tree/写真" "$LF_APP/drop/more" || lf_fail "cannot make the folders"
convert -size 64x48 xc:red "$tree/a.JPG" || lf_fail "cannot make a photo"
for f in a/g.jpg b.jpg sub/c.jpeg sub/deeper/d.bmp 写真/e.jpg secret.jpg café.jpg; do cp "$tree/a.JPG" "$tree/$f"; done
ln -s .. "$tree/sub/loop" && ln -s "$tree/写真" "$tree/link" || lf_fail "cannot make the links"
for f in drop/x.jpg drop/y.bmp drop/more/z.jpg drop/more/w.txt; do cp "$tree/a.JPG" "$LF_APP/$f"; done
echo notes >"$tree/notes.txt"
convert -size 8x8 xc:blue "$tree/sub/f.png" || lf_fail "cannot make the PNG"
lf_csv 'C:\APP\TREE\B.JPG'
lf_ini <<'EOF2'
[option]
int=600000
EOF2
lf_wine attrib +h 'C:\app\tree\secret.jpg'
lf_start
form=$(lf_do wait-window TForm1 --visible)

lf_do tray rdown
lf_do choose "フォルダを登録"
lf_do file-dialog --title 'さぁフォルダ登録だ！！' 'C:\app\tree'
lf_expect_eq "$(lf_do box)" "情報
7 件の画像を登録しました。（1 件は登録済みです）" "summary of the folder"
lf_do answer ok

# The shell drops only on a window that says it takes files.
(($(lf_info "$form" exstyle) & 0x10)) || lf_fail "the photo window takes no drops (WS_EX_ACCEPTFILES)"
lf_do drop "$form" 'C:\app\drop\x.jpg' 'C:\app\drop\y.bmp' 'C:\app\drop\more'
lf_expect_eq "$(lf_do box)" "情報
3 件の画像を登録しました。" "summary of the drop"
lf_do answer ok

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
list=$(lf_read_cp932 "$LF_APP/Lumiframe.csv")
short=$(sed -n 4p <<<"$list")
lf_expect_eq "$list" 'C:\APP\TREE\B.JPG
C:\app\tree\a.JPG
C:\app\tree\a\g.jpg
'"$short"'
C:\app\tree\sub\c.jpeg
C:\app\tree\sub\deeper\d.bmp
C:\app\tree\sub\f.png
C:\app\tree\写真\e.jpg
C:\app\drop\x.jpg
C:\app\drop\y.bmp
C:\app\drop\more\z.jpg' "list file"
# Whatever the short name is, it is one of café.jpg.
[[ $short == 'C:\app\tree\'*.JPG && $short != *é* ]] || lf_fail "not a short name: $short"
lf_pass
