#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Widget tests run offscreen; the
# end-to-end tests start their own private virtual desktop, sound server and buses.
source "$(dirname "$0")/common.sh"
install_packages "${TEST_PACKAGES[@]}"
build_release -DHORAVOX_WERROR=ON
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" --timeout 600

# Leaks are not checked: Qt and the font and sound libraries keep caches until exit. faketime
# preloads itself ahead of the sanitizer runtime, which then refuses to start unless told.
build_sanitize
cd "$SANITIZE_BUILD"
ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$(nproc)" --timeout 900 -L unit
