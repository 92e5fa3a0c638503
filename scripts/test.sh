#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Widget tests run offscreen; the
# end-to-end tests start their own private virtual desktop, sound server and buses.
source "$(dirname "$0")/common.sh"
install_packages "${TEST_PACKAGES[@]}"
# One style for every source file; `clang-format -i` on a file puts it right. Other major
# versions of the formatter break some lines differently, so only Debian 12's (14) judges.
if clang-format --version | grep -q 'version 14\.'; then
  (cd "$ROOT" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror)
else
  echo "style not checked: clang-format 14 judges it, this is $(clang-format --version)" >&2
fi
build_release -DHORAVOX_WERROR=ON
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" --timeout 600

# The parsers of outside input under libFuzzer: a short run over each target's seeds.
build_fuzz
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_fuzzers 20

# Leaks are not checked: Qt and the font and sound libraries keep caches until exit. faketime
# preloads itself ahead of the sanitizer runtime, which then refuses to start unless told.
build_sanitize
cd "$SANITIZE_BUILD"
ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$(nproc)" --timeout 900 -L unit
