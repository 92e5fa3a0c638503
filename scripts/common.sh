# Shared by run.sh and test.sh: install what is missing, then build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# Building and running the clock.
RUN_PACKAGES=(
  cmake g++ pkg-config make
  qt6-base-dev qt6-translations-l10n libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev
  libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev duktape-dev libjs-json
  fonts-wqy-microhei fonts-arphic-uming fonts-noto-cjk
)
# A virtual display for run.sh when there is none, and its screenshot.
HEADLESS_PACKAGES=(xvfb xauth openbox xdotool imagemagick)
# The test desktop, sound capture, fake time and logind, clip checks, package checks, the
# style check, a Wayland session (weston with XWayland), and the side-by-side benchmark's yardstick, load
# and view of drawing from outside;
# gdb for the stacks of a clock whose window never comes; clang with libFuzzer for the fuzz targets;
# the desktops users run (KDE's and GNOME's on X11 and headless Wayland, Xfce's with its panel, sway).
TEST_PACKAGES=(
  "${RUN_PACKAGES[@]}"
  xvfb xauth openbox xcompmgr trayer xdotool xclip imagemagick x11-utils
  dbus at-spi2-core gir1.2-atspi-2.0 python3 python3-gi
  pulseaudio pulseaudio-utils faketime python3-dbusmock
  espeak-ng sox libmp3lame0
  desktop-file-utils appstream dpkg-dev lintian clang-format
  weston xwayland qt6-wayland gdb
  x11-apps stress-ng libxcb-damage0-dev
  clang libclang-rt-14-dev
  kwin-x11 kwin-wayland mutter xfwm4 xfce4-panel xfconf sway
)

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build_release() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$BUILD" -j"$(nproc)"
}

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a folder of
# their own so the release build stays as it is.
SANITIZE_BUILD="$ROOT/build-sanitize"
build_sanitize() {
  cmake -S "$ROOT" -B "$SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORAVOX_SANITIZE=ON >/dev/null
  cmake --build "$SANITIZE_BUILD" -j"$(nproc)"
}

# The fuzz targets (tests/fuzz), built by clang with libFuzzer and the sanitizers, in a folder
# of their own; only the targets and what they link are built.
FUZZ_BUILD="$ROOT/build-fuzz"
build_fuzz() {
  cmake -S "$ROOT" -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DHORAVOX_FUZZ=ON >/dev/null
  cmake --build "$FUZZ_BUILD" -j"$(nproc)" --target fuzzers
}

# Each target for a bounded time over its committed seeds; what it finds goes to a scratch
# folder, so the seeds stay as committed. A crash, a hang or a broken check fails the run and
# leaves the input in $FUZZ_BUILD/findings/.
run_fuzzers() {
  local seconds=${1:-20} scratch target name failed=()
  scratch=$(mktemp -d)
  mkdir -p "$FUZZ_BUILD/findings"
  for target in "$ROOT"/tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$target" .cpp)
    name=${name#fuzz_}
    mkdir -p "$scratch/$name"
    echo "fuzzing $name for ${seconds} s"
    if ! "$FUZZ_BUILD/fuzz_$name" -max_total_time="$seconds" -runs=20000000 -timeout=10 \
      -artifact_prefix="$FUZZ_BUILD/findings/$name-" "$scratch/$name" "$ROOT/tests/fuzz/corpus/$name" \
      >"$FUZZ_BUILD/findings/$name.log" 2>&1; then
      tail -n 30 "$FUZZ_BUILD/findings/$name.log" >&2
      failed+=("$name")
    fi
  done
  rm -rf "$scratch"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets failed: ${failed[*]}; their inputs are in $FUZZ_BUILD/findings/" >&2
    return 1
  fi
}
