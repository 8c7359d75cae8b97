#!/usr/bin/env bash
# Installs what the browser build needs, all from Debian's archive: Emscripten, Chromium for
# the browser test, and Bullet's source package (the browser build compiles Bullet itself).
# Safe to run again. WEB_DEPS_DIR (default .web-deps/ in the checkout) holds Bullet's source.
set -euo pipefail
cd "$(dirname "$0")/../.."
deps_dir=${WEB_DEPS_DIR:-$PWD/.web-deps}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten chromium node-acorn dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

tools/get-bullet-source.sh
echo "install-web-deps: ready ($(ls -d "$deps_dir"/bullet-*/ | head -1))"
