#!/usr/bin/env bash
# Rewrites packaging/icons from the tray icon's drawing (clockwindow/trayiconimage.cpp).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
cmake --build "$BUILD" --target horavox-icons
rm -rf "$ROOT/packaging/icons"
"$BUILD/horavox-icons" "$ROOT/packaging/icons"
