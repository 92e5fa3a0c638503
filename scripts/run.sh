#!/usr/bin/env bash
# Installs what building and running need, builds the program alone, installs it into
# ~/.local and starts it from there, so its settings (~/.config/horavox/) survive a clean
# build. Without a display it starts a private virtual desktop, shows the clock there for a
# few seconds and saves build/screenshot.png.
source "$(dirname "$0")/common.sh"
headless=
[ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && headless=1
install_packages "${RUN_PACKAGES[@]}" ${headless:+"${HEADLESS_PACKAGES[@]}"}

RUN_BUILD="$ROOT/build-run"
PREFIX="$HOME/.local"
cmake -S "$ROOT" -B "$RUN_BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$RUN_BUILD" -j"$(nproc)" --target horavox packaging-docs
cmake --install "$RUN_BUILD" --prefix "$PREFIX" >/dev/null
CLOCK="$PREFIX/bin/horavox"
echo "Installed $CLOCK"

if [ -z "$headless" ]; then
  exec "$CLOCK"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$fifo" 2>/dev/null & pids+=($!)
read -r disp < "$fifo"; rm -f "$fifo"
export DISPLAY=":$disp"
openbox >/dev/null 2>&1 & pids+=($!)
# Where present (the test desktop has them): the see-through window and the tray.
command -v xcompmgr >/dev/null && { xcompmgr >/dev/null 2>&1 & pids+=($!); }
command -v trayer >/dev/null && { trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & pids+=($!); }
sleep 1
echo "Virtual desktop on $DISPLAY"

ini=$("$CLOCK" --help | sed -n 's/^Settings file: //p')
if [ ! -f "$ini" ]; then
  # First start: answer "是" to the creation question; the clock then asks for a restart.
  "$CLOCK" & first=$!
  for _ in $(seq 50); do
    win=$(xdotool search --name '^信息：$' 2>/dev/null | head -n1) && [ -n "$win" ] && break
    sleep 0.2
  done
  # Bounded: a window manager that has just started on a busy machine can be slow to answer.
  timeout 30 xdotool windowactivate --sync "$win" key --clearmodifiers y; sleep 0.5
  win=$(xdotool search --name '^信息：$' 2>/dev/null | head -n1) && timeout 30 xdotool windowactivate --sync "$win" key Return
  for _ in $(seq 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.2; done
  kill "$first" 2>/dev/null || true
  wait "$first" || true
fi

"$CLOCK" & pids+=($!)
sleep 4
mkdir -p "$BUILD"
import -window root "$BUILD/screenshot.png"
echo "Screenshot: $BUILD/screenshot.png"
