#!/bin/bash
# End to end: the real binary under a private X server, driven with xdotool.
#   xvfb-run -a -s "-screen 0 1280x800x24" tests/settings/settings_e2e.sh build/horavox [shots-dir]
# Opens the settings window from the clock's menu, photographs the six pages, picks a colour
# with Ctrl+Enter and switches start with the system on and off.
set -u
BIN=$(readlink -f "$1")
SHOTS=${2:-$(mktemp -d)}
mkdir -p "$SHOTS"
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
PROG="$WORK/程序 目录"          # blanks and Chinese in the path exercise the entry's quoting
mkdir -p "$PROG" "$WORK/config"
ln "$BIN" "$PROG/horavox" 2>/dev/null || cp "$BIN" "$PROG/horavox"
cp "$HERE/../../resources/install.ini" "$PROG/install.ini"
export XDG_CONFIG_HOME="$WORK/config"
ENTRY="$XDG_CONFIG_HOME/autostart/Zelkor.desktop"
FAILS=0
check() { if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; FAILS=$((FAILS + 1)); fi; }
key() { iconv -f GB18030 -t UTF-8 "$PROG/install.ini" | tr -d '\r' | grep "^$1=" | cut -d= -f2-; }
waitfor() { for _ in $(seq 50); do eval "$1" && return 0; sleep 0.2; done; return 1; }

openbox >/dev/null 2>&1 & WM=$!
display -title swatch -geometry 160x120+1000+600 -size 160x120 xc:'#3366cc' & SWATCH=$!
"$PROG/horavox" & APP=$!
cleanup() { kill $APP $SWATCH $WM 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

waitfor 'xdotool search --name "^语音报时$" >/dev/null' || { echo "FAIL: clock window"; exit 1; }
sleep 1
openMenuSettings() {
    xdotool mousemove 700 60 click 3
    sleep 0.6
    xdotool mousemove 740 70 click 1
}
for _ in 1 2 3; do # the first press may come before the menu can open
    openMenuSettings
    waitfor 'xdotool search --name "^设置$" >/dev/null' && break
done
W=$(xdotool search --name "^设置$" | head -1)
check "the menu's 设置 opens the settings window" '[ -n "$W" ]'
sleep 0.5
read -r clientX clientY < <(xwininfo -id "$W" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
shot() { import -window root -crop 400x318+$((clientX))+$((clientY)) +repage "$SHOTS/$1.png"; }

names=(界面 窗口 配件 定时 关于 备忘录)
for i in 0 1 2 3 4 5; do
    xdotool mousemove --window "$W" $((32 + 55 * i)) 12 click 1
    sleep 0.5
    shot "page$i-${names[$i]}"
done

# Ctrl+Enter over the blue swatch picks its colour into the time row (单选框1 is checked).
xdotool mousemove --window "$W" 32 12 click 1
sleep 0.3
xdotool mousemove 1080 660
sleep 0.4
xdotool key ctrl+Return
sleep 0.4
shot pick
pixel=$(convert "$SHOTS/pick.png" -crop 1x1+$((191 + 56 + 10))+$((26 + 13 + 9)) -format '%[hex:p{0,0}]' info:)
check "Ctrl+Enter picks the colour under the pointer (got #$pixel)" '[ "${pixel:0:6}" = "3366CC" ]'

# Start with the system: the entry names the running binary, quoted.
xdotool mousemove --window "$W" $((194 + 8)) $((261 + 8)) click 1
sleep 0.5
check "checking 开机启动 writes the entry" '[ -f "$ENTRY" ]'
check "the entry starts this binary" 'grep -qxF "Exec=\"$PROG/horavox\"" "$ENTRY"'
check "开机启动 stored as 开" '[ "$(key 开机启动)" = "开" ]'
xdotool mousemove --window "$W" $((194 + 8)) $((261 + 8)) click 1
sleep 0.5
check "unchecking removes the entry" '[ ! -e "$ENTRY" ]'
check "开机启动 stored as 关" '[ "$(key 开机启动)" = "关" ]'

# 设置 again while the window is open brings the same window forward.
openMenuSettings
sleep 0.8
check "a second 设置 opens no second window" '[ "$(xdotool search --name "^设置$" | wc -l)" = 1 ]'

echo "screenshots in $SHOTS"
exit $FAILS
