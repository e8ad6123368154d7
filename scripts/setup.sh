#!/usr/bin/env bash
# Installs what the build, the game and the tests need on Debian 12 (run as root).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libtweeny-dev librlottie-dev nlohmann-json3-dev libsqlite3-dev libsqlitecpp-dev
  libcurl4-openssl-dev libcpp-httplib-dev libspeechd-dev libsystemd-dev libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libjpeg-dev
  fonts-dejavu-core fonts-wqy-microhei xvfb xauth
  desktop-file-utils appstream lintian dpkg-dev python3
  clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
