#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
packages=(
  cmake ninja-build make g++ pkg-config
  libsdl2-dev libepoxy-dev libimgui-dev liblua5.3-dev libopenal-dev
  libassimp-dev assimp-utils libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxtst-dev
  libgl1-mesa-dri libglx-mesa0
  fonts-cantarell
  clang libclang-rt-14-dev
  libbullet-dev libcgal-dev libbox2d-dev
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "All packages already installed."
  exit 0
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
