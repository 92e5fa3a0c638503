#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Widget tests run offscreen; the
# end-to-end tests start their own private virtual desktop, sound server and buses.
source "$(dirname "$0")/common.sh"
install_packages "${TEST_PACKAGES[@]}"
build_release
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" --timeout 600
