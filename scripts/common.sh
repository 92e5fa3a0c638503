# Shared by run.sh and test.sh: install what is missing, then build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# Building and running the clock.
RUN_PACKAGES=(
  cmake g++ pkg-config make
  qt6-base-dev qt6-translations-l10n libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libxcb-damage0-dev libxcb-xinput-dev
  libfreetype-dev libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev duktape-dev libjs-json
  fonts-wqy-microhei fonts-arphic-uming fonts-noto-cjk
)
# A virtual display for run.sh when there is none, and its screenshot.
HEADLESS_PACKAGES=(xvfb xauth openbox xdotool imagemagick)
# The test desktop, sound capture, fake time and logind, clip checks, package checks, the
# style check, a Wayland session (weston with XWayland), and the side-by-side benchmark's yardstick and load;
# gdb for the stacks of a clock whose window never comes; the desktops users run (KDE's and GNOME's
# on X11 and headless Wayland, Xfce's with its panel, sway).
TEST_PACKAGES=(
  "${RUN_PACKAGES[@]}"
  xvfb xauth openbox xcompmgr trayer xdotool xclip imagemagick x11-utils
  dbus at-spi2-core gir1.2-atspi-2.0 python3 python3-gi
  pulseaudio pulseaudio-utils faketime python3-dbusmock
  espeak-ng sox libmp3lame0
  desktop-file-utils appstream dpkg-dev lintian clang-format
  weston xwayland qt6-wayland gdb
  x11-apps stress-ng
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
