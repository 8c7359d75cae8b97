#!/usr/bin/env bash
# Installs every Debian package the sandbox needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libopenal-dev libstb-dev
  fonts-dejavu-core nlohmann-json3-dev libfmt-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format xvfb xauth sox vorbis-tools python3
  clang libclang-rt-14-dev lld
  dpkg-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Bullet is compiled from its source package: Debian's binary has no threads.
"$(dirname "$0")/get-bullet-source.sh"
