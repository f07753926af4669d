#!/usr/bin/env bash
# Installs every Debian package that building and running Pistevo needs, and
# with --tests also what only its tests need.
# Idempotent: packages already present are left alone, and the package index is
# refreshed only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config clang-14 libclang-rt-14-dev python3
  # airfield data and the command line
  libtinyxml-dev nlohmann-json3-dev libcli11-dev libcsv-dev
  # drawing and text
  libpng-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev libfribidi-dev fonts-liberation2
  # the faces that fill in for the characters Liberation Sans lacks: every
  # script of the world's airfield names
  fonts-noto-core fonts-noto-cjk
  # the picture scripts
  python3-pil
  # tray shell and the LCD emulator
  qt6-base-dev libgl-dev
  # the emulator's web view: WebSockets, the deflated rows of its frames, its
  # HTTPS certificate and the QR code of its address
  qt6-websockets-dev zlib1g-dev libssl-dev libqrencode-dev
  # the tray on a Wayland desktop (Qt's platform plugin for it)
  qt6-wayland
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # the installed desktop entries' and manual pages' checks
  desktop-file-utils groff-base
  # instruction counts of the applet's tick (bench/applet_tick_callgrind.sh)
  valgrind
  # the emulator window's tests: screenshots and clicks on the virtual display
  libx11-dev libxtst-dev
)

# Only the test run needs a desktop of its own: the tray tests' session with a
# tray host of each kind (StatusNotifierItem, XEmbed), a notification server,
# clicks, the session bus with its tools, and a headless Wayland compositor for
# the applet on Wayland; the Debian package's build and checks
# (scripts/package.sh): debhelper, lintian, and systemd-analyze for the
# emulator's user unit, which looks its manual page up with man; and a browser
# for the web view, and a QR code reader.
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(xfce4-panel trayer dunst xdotool dbus-daemon dbus-bin libglib2.0-bin weston)
  packages+=(debhelper lintian systemd man-db)
  packages+=(chromium chromium-driver python3-selenium)
  # reading back the QR codes the emulator shows
  packages+=(zbar-tools)
  # the style check of the files a change touches (scripts/check-style.sh)
  packages+=(clang-format-14 clang-tidy-14)
fi

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if ((EUID == 0)); then
  as_root=()
else
  as_root=(sudo)
fi

echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
