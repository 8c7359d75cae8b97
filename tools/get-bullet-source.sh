#!/usr/bin/env bash
# Fetches Bullet's Debian source package into WEB_DEPS_DIR (default .web-deps/ in the
# checkout), once: the native build compiles it with threads, the browser build for
# WebAssembly. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
deps_dir=${WEB_DEPS_DIR:-$PWD/.web-deps}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

mkdir -p "$deps_dir"
if ls -d "$deps_dir"/bullet-*/ >/dev/null 2>&1; then
  exit 0
fi

# apt-get source needs a deb-src entry for the archive the machine already uses. Add "deb-src"
# to the Types line of each Debian deb822 stanza (or a deb-src twin of each classic "deb" line).
need_update=0
for f in /etc/apt/sources.list.d/debian.sources; do
  [ -f "$f" ] || continue
  if grep -q '^Types: deb$' "$f"; then
    echo "get-bullet-source: adding deb-src to $f (apt-get source needs it for Bullet's source package)"
    "${sudo_cmd[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    need_update=1
  fi
done
if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list &&
  ! grep -q '^deb-src .*debian' /etc/apt/sources.list; then
  echo "get-bullet-source: adding deb-src lines to /etc/apt/sources.list (apt-get source needs them for Bullet)"
  grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
    "${sudo_cmd[@]}" tee -a /etc/apt/sources.list >/dev/null
  need_update=1
fi
if [ "$need_update" = 1 ]; then
  "${sudo_cmd[@]}" apt-get update -q
fi
echo "get-bullet-source: fetching Bullet's Debian source package into $deps_dir"
(cd "$deps_dir" && apt-get source -q bullet)
