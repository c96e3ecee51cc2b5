#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail
packages=(cmake g++ make ninja-build pkg-config libbullet-dev libsdl2-dev libsdl2-ttf-dev
  libsdl2-mixer-dev libepoxy-dev libstb-dev fonts-dejavu-core libcurl4-openssl-dev
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev
  libbenchmark-dev clang libclang-rt-14-dev libegl-mesa0 libgl1-mesa-dri)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
