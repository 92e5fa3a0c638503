#!/usr/bin/env bash
# The installed desktop files pass the freedesktop and AppStream validators, and the committed
# icons are what the generator draws today.
set -euo pipefail
build=$1 icons_tool=$2 source=$3 app_id=$4
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
desktop-file-validate "$tmp/prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$tmp/prefix/share/metainfo/$app_id.metainfo.xml"
for f in bin/horavox share/icons/hicolor/scalable/apps/$app_id.svg share/icons/hicolor/48x48/apps/$app_id.png \
         share/man/man1/horavox.1.gz share/doc/horavox/copyright; do
  [ -f "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
"$icons_tool" "$tmp/icons"
diff -r "$tmp/icons" "$source/packaging/icons" || { echo "packaging/icons is stale: run tools/generate_icons.sh"; exit 1; }
echo "desktop entry, metainfo and icons are valid"
