#!/usr/bin/env bash
# Installs what the browser build needs, all from Debian's archive, and says what and why:
# Emscripten, Chromium for the browser test, the sound encoder and the font cutter, and
# Bullet's source package (the browser build compiles Bullet itself). Asks nothing; safe to
# run again. WEB_DEPS_DIR (default .web-deps/ in the checkout) holds Bullet's source.
set -euo pipefail
cd "$(dirname "$0")/../.."
deps_dir=${WEB_DEPS_DIR:-$PWD/.web-deps}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

declare -A why=(
  [emscripten]="compiles the game to WebAssembly"
  [node-acorn]="Emscripten's JavaScript passes need it"
  [chromium]="runs the browser test, headless"
  [dpkg-dev]="apt-get source unpacks Bullet's source package with it"
  [vorbis-tools]="oggenc packs the page's sounds as Ogg Vorbis"
  [fonttools]="pyftsubset cuts the page's font down to the game's glyphs"
)
missing=()
for p in emscripten node-acorn chromium dpkg-dev vorbis-tools fonttools; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "install-web-deps: installing $p: ${why[$p]}"
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: apt-get update"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser build compiles Bullet from its Debian source package, as the native build does.
WEB_DEPS_DIR=$deps_dir tools/get-bullet-source.sh
echo "install-web-deps: ready ($(ls -d "$deps_dir"/bullet-*/ | head -1))"
