#!/bin/bash
# A missing photo file: the step asks whether to drop it; No keeps it, Yes removes it and the tip
# names the entry that moved into its place. While the box waits, ticks, "次を表示" and "ウィンドウ"
# start no second step, and when "画像登録の削除" has already removed the entry, the box's Yes removes
# no other one. A photo that is there but held with no sharing, and one on a drive that is gone
# (an unplugged card reader), are not missing: their step fails with the load's error, and no box
# offers to drop them.
source "$(dirname "$0")/lib.sh"
lf_setup
for p in a b c; do convert -size 60x40 xc:green "$LF_APP/$p.jpg" || lf_fail "cannot make $p.jpg"; done
lf_csv 'C:\app\a.jpg' 'C:\app\m.jpg' 'C:\app\b.jpg' 'C:\app\n.jpg' 'C:\app\c.jpg'
# Steps come from "次を表示" only, but while the box waits the interval slider makes ticks come.
lf_ini <<'EOF'
[option]
int=600000
Last=0
EOF
missing() { printf '情報\n%sというファイルは存在しません。リストから削除しますか？' "$1"; }
menu() {
  lf_do tray rdown
  lf_do choose "$1"
}
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
menu "次を表示"
lf_expect_eq "$(lf_do box)" "$(missing 'C:\app\m.jpg')" "box for the missing m.jpg"
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\a.jpg】' "tip while the box waits"
box=$(lf_do wait-window '#32770' --visible)

# Each of these would run a step that shows b.jpg.
menu "次を表示"
menu "モード選択/ウィンドウ"
lf_do slider 1 set 500
sleep 1.2
lf_do slider 1 set 600000
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\a.jpg】' "tip after the refused steps"
lf_expect_eq "$(lf_do box)" "$(missing 'C:\app\m.jpg')" "box after the refused steps"
lf_expect_eq "$(lf_do wait-window '#32770' --visible)" "$box" "the waiting box"
lf_do answer no
lf_do wait-tip 'Lumiframe【C:\app\m.jpg】'

menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\b.jpg】'
menu "次を表示"
lf_expect_eq "$(lf_do box)" "$(missing 'C:\app\n.jpg')" "box for the missing n.jpg"
lf_do answer yes
lf_do wait-tip 'Lumiframe【C:\app\c.jpg】'

# Round again: a.jpg, then m.jpg, which was kept.
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
menu "次を表示"
lf_expect_eq "$(lf_do box)" "$(missing 'C:\app\m.jpg')" "box for m.jpg on the next round"
menu "画像登録の削除"
question="情報
今見ている画像「C:\\app\\m.jpg」を
表示しないようにしますか？"
box_is() { [[ $(lf_driver box 2>/dev/null) == "$1" ]]; }
lf_poll "the unregister question" box_is "$question"
lf_do answer yes
lf_expect_eq "$(lf_do box)" "$(missing 'C:\app\m.jpg')" "the step's box after the unregister"
lf_do answer yes
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
# b.jpg, now at index 1, is still there.
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\b.jpg】'

menu "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.csv")" 'C:\app\a.jpg
C:\app\b.jpg
C:\app\c.jpg' "list file"

convert -size 60x40 xc:blue "$LF_APP/h.jpg" || lf_fail "cannot make h.jpg"
lf_csv 'C:\app\a.jpg' 'C:\app\h.jpg' 'Q:\p.jpg'
lf_ini <<'EOF'
[option]
int=600000
Last=0
EOF
lf_hold 'C:\app\h.jpg' --exclusive
lf_start
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
for path in 'C:\app\h.jpg' 'Q:\p.jpg'; do
  menu "次を表示"
  lf_expect_eq "$(lf_do box)" "Lumiframe
ファイル $path は開けません." "box for $path"
  lf_do answer ok
done
lf_expect_eq "$(lf_do tips)" 'Lumiframe【C:\app\a.jpg】' "tip after the failed steps"
lf_release
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】'
menu "次を表示"
lf_do wait-tip 'Lumiframe【C:\app\h.jpg】'
menu "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
lf_expect_eq "$(lf_read_cp932 "$LF_APP/Lumiframe.csv")" 'C:\app\a.jpg
C:\app\h.jpg
Q:\p.jpg' "list file with the held photo and the one on the missing drive"
lf_pass
