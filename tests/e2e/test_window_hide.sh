#!/bin/bash
# Hide on click: the help box once, a click on the photo hides the window, a double click on the
# tray icon shows it; the frame command while hidden keeps it hidden and keeps the opacity that the
# settings file gave ("alp" 150); turning hide on click off shows no box and stops the hiding.
source "$(dirname "$0")/lib.sh"
lf_setup
convert -size 160x120 plasma: "$LF_APP/a.jpg" || lf_fail "cannot make a photo"
lf_csv 'C:\app\a.jpg'
lf_ini <<'EOF'
[option]
int=600000
alp=150
EOF
lf_start

form=$(lf_do wait-window TForm1 --visible)
lf_do wait-tip 'Lumiframe【C:\app\a.jpg】' >/dev/null
info=$(lf_do window-info "$form")
lf_expect_eq "$(grep -E '^(layered|alpha)=' <<<"$info")" "layered=1
alpha=150" "opacity from the settings file"
image=$(lf_do find-child "$form" TImage)
memo=$(lf_do find-child "$form" Edit)

# Posted messages are handled in order: once a menu opened after them is up, they have run.
settle() {
  lf_do tray rdown >/dev/null
  lf_do menu >/dev/null
  lf_do menu-close
}

# Off: a click on the photo changes nothing.
lf_do mouse-click "$image"
settle
lf_expect_eq "$(lf_info "$form" visible)" 1 "visible after a click with hide on click off"

# On, with the list view open: the help box, then the list view is closed.
lf_do tray rdown
lf_do choose "リスト表示"
lf_do wait-window "$memo" --visible >/dev/null
lf_do tray rdown
lf_do choose "ウィンドウ設定/クリックで最小化"
lf_expect_eq "$(lf_do box)" "情報
画像の上で左クリックすることで画像を隠すことができるようになります。
隠れた画像はタスクトレイの「L」アイコンをダブルクリックすることで再表示できます。" "help box"
lf_expect_eq "$(lf_do box-buttons)" "1 OK" "buttons of the help box"
lf_expect_eq "$(lf_info "$memo" visible)" 1 "list view while the help box is open"
lf_do answer ok
lf_do wait-window "$memo" --hidden >/dev/null
lf_do tray rdown
lf_expect_contains "$(lf_do menu)" "[x] クリックで最小化" "tray menu"
lf_do menu-close

lf_do mouse-click "$image"
lf_do wait-window "$form" --hidden >/dev/null
lf_expect_eq "$(lf_do tray-icon)" present "tray icon while hidden"
lf_do tray dblclk
lf_do wait-window "$form" --visible >/dev/null

# Hidden, the frame goes off: a new window, still hidden, with its icon and the same opacity.
lf_do mouse-click "$image"
lf_do wait-window "$form" --hidden >/dev/null
lf_do tray rdown
lf_do choose "ウィンドウ設定/ボーダーを表示"
lf_do wait-tray absent "$form"
new=$(lf_do wait-window TForm1)
[[ $new != "$form" ]] || lf_fail "the main window was not replaced"
lf_do wait-tray present "$new"
info=$(lf_do window-info "$new")
lf_expect_eq "$(grep -E '^(visible|layered|alpha)=' <<<"$info")" "visible=0
layered=1
alpha=150" "the replaced window while hidden"
style=$(sed -n 's/^style=//p' <<<"$info")
((style & 0xC40000)) && lf_fail "the replaced window still has a frame ($style)"
lf_expect_eq "$(lf_do tips)" Lumiframe "tip of the re-added icon"
lf_do tray dblclk
lf_do wait-window "$new" --visible >/dev/null
lf_screenshot frameless-translucent >/dev/null
form=$new
image=$(lf_do find-child "$form" TImage)
memo=$(lf_do find-child "$form" Edit)

# Off again with the list view open: no box, the list view closes, a click no longer hides.
lf_do tray rdown
lf_do choose "リスト表示"
lf_do wait-window "$memo" --visible >/dev/null
lf_do tray rdown
lf_do choose "ウィンドウ設定/クリックで最小化"
lf_do wait-window "$memo" --hidden >/dev/null
lf_driver box --timeout 1 >/dev/null 2>&1 && lf_fail "a box opened when hide on click went off"
lf_do mouse-click "$image"
settle
lf_expect_eq "$(lf_info "$form" visible)" 1 "visible after a click with hide on click off again"

lf_do tray rdown
lf_do choose "終了"
lf_expect_eq "$(lf_wait_exit)" 0 "exit code"
ini=$(lf_read_cp932 "$LF_APP/Lumiframe.ini")
for line in alp=150 Bord= mini=; do
  grep -qx "$line" <<<"$ini" || lf_fail "the settings file has no line $line: $ini"
done
lf_pass
