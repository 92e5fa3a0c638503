#!/usr/bin/env bash
# Installs what is missing, builds, and starts the clock. Without a display it starts a
# private virtual desktop, shows the clock there for a few seconds and saves a screenshot.
source "$(dirname "$0")/common.sh"
install_packages
build_release

if [ -n "${DISPLAY:-}" ]; then
  exec "$BUILD/horavox"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$fifo" 2>/dev/null & pids+=($!)
read -r disp < "$fifo"; rm -f "$fifo"
export DISPLAY=":$disp"
openbox >/dev/null 2>&1 & pids+=($!)
xcompmgr >/dev/null 2>&1 & pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & pids+=($!)
sleep 1
echo "Virtual desktop on $DISPLAY"

if [ ! -f "$BUILD/install.ini" ]; then
  # First start: answer "是" to the creation question; the clock then asks for a restart.
  "$BUILD/horavox" & first=$!
  for _ in $(seq 50); do
    win=$(xdotool search --name '^信息：$' 2>/dev/null | head -n1) && [ -n "$win" ] && break
    sleep 0.2
  done
  xdotool windowactivate --sync "$win" key --clearmodifiers y; sleep 0.5
  win=$(xdotool search --name '^信息：$' 2>/dev/null | head -n1) && xdotool windowactivate --sync "$win" key Return
  wait "$first" || true
fi

"$BUILD/horavox" & pids+=($!)
sleep 4
import -window root "$BUILD/screenshot.png"
echo "Screenshot: $BUILD/screenshot.png"
