#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, and only those missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git clang-format
  # the fuzz build (libFuzzer and the sanitizers of clang)
  clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # libraries
  zlib1g-dev libpng-dev qt6-base-dev libgl-dev libx11-dev libxss-dev
  libsdl2-dev libfluidsynth-dev libasio-dev
  # run time data
  timgm6mb-soundfont fonts-ipafont fonts-dejavu-core
  # Qt's own Japanese texts for the standard dialogs of the desktop programs
  qt6-translations-l10n
  # servers the network tests start on loopback; network namespaces for the broadcast search test
  nginx-light tinyproxy iproute2
  # window server and synthetic input for the tests that need a real X display; a notification
  # area (system tray) host for the lobby's tray icon test
  xvfb xdotool qt6-qpa-plugins trayer
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# One installer at a time when several builds start together.
exec 9>"${TMPDIR:-/tmp}/quellan-packages.lock"
flock 9
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
