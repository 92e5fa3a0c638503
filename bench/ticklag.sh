#!/usr/bin/env bash
# How late each new second reaches the screen: runs the clock on a private virtual desktop with
# the tick log on and prints the distribution of the lag behind the wall-clock second (the
# first paint, at start-up, is not a tick and is left out).
# usage: bench/ticklag.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
secs=${2:-60}
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
ln "$build/horavox" "$dir/horavox" 2>/dev/null || cp "$build/horavox" "$dir/horavox"
cp "$(dirname "$0")/../resources/install.ini" "$dir/"
XDG_RUNTIME_DIR=$dir QT_LOGGING_RULES="horavox.tick.debug=true" \
  timeout "$secs" xvfb-run -a "$dir/horavox" 2>&1 | grep -o 'at +[0-9]* ms' | grep -o '[0-9]*' | tail -n +2 | sort -n > "$dir/lags" || true
n=$(wc -l < "$dir/lags")
[ "$n" -gt 0 ] || { echo "no ticks logged"; exit 1; }
pick() { sed -n "$(( ($1 * (n - 1)) / 100 + 1 ))p" "$dir/lags"; }
echo "seconds shown: $n  lag ms: min $(head -1 "$dir/lags")  median $(pick 50)  p95 $(pick 95)  p99 $(pick 99)  max $(tail -1 "$dir/lags")  over 20 ms: $(awk '$1>20' "$dir/lags" | wc -l)"
