#!/bin/bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Only what is missing is installed, so a second run costs nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libgtk-3-dev libplist-dev libwxsqlite3-3.2-dev libsqlite3-dev
  libgtest-dev googletest
  xvfb xauth
  tango-icon-theme
)
# Only the test and benchmark runs need these.
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(imagemagick ghostscript poppler-utils libplist-utils x11-utils xdotool python3 locales tzdata)
fi
# The fuzz targets need clang and its libFuzzer runtime.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
