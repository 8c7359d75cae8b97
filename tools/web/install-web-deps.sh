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

# apt-get source needs a deb-src entry for the archive the machine already uses. Add "deb-src"
# to the Types line of each Debian deb822 stanza (or a deb-src twin of each classic "deb" line).
need_update=0
for f in /etc/apt/sources.list.d/debian.sources; do
  [ -f "$f" ] || continue
  if grep -q '^Types: deb$' "$f"; then
    echo "install-web-deps: adding deb-src to $f (apt-get source needs it for Bullet's source package)"
    "${sudo_cmd[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    need_update=1
  fi
done
if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list &&
  ! grep -q '^deb-src .*debian' /etc/apt/sources.list; then
  echo "install-web-deps: adding deb-src lines to /etc/apt/sources.list (apt-get source needs them for Bullet)"
  grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
    "${sudo_cmd[@]}" tee -a /etc/apt/sources.list >/dev/null
  need_update=1
fi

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
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  echo "install-web-deps: apt-get update"
  "${sudo_cmd[@]}" apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

mkdir -p "$deps_dir"
if ! ls -d "$deps_dir"/bullet-*/ >/dev/null 2>&1; then
  echo "install-web-deps: fetching Bullet's Debian source package into $deps_dir (the browser build compiles it)"
  (cd "$deps_dir" && apt-get source -q bullet)
fi
echo "install-web-deps: ready ($(ls -d "$deps_dir"/bullet-*/ | head -1))"
