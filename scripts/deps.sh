#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the host need. Safe to run again.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libstb-dev
  libx11-dev libxext-dev
  libsndfile1-dev nlohmann-json3-dev libpulse-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick
  clang llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
