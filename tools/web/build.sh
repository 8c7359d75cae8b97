#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) into a folder that any static web
# server serves: tools/web/build.sh [OUT_DIR]   (default: build-web/site)
# Installs its Debian packages first, saying what and why. Bullet is compiled from Debian's
# source package once and kept in WEB_BUILD_DIR (default build-web); later runs reuse it.
# The site holds content-hashed page files with their brotli and gzip twins, the app's
# manifest, icons and service worker (tools/web/finish_site.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build_dir=${WEB_BUILD_DIR:-$root/build-web}
out_dir=${1:-$build_dir/site}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 4 ] && jobs=4

tools/web/install-web-deps.sh
# Debian's emscripten runs its JavaScript passes with the machine's node, which does not look
# in Debian's own module folder by itself.
export NODE_PATH=/usr/share/nodejs

bullet_src=$(ls -d "${WEB_DEPS_DIR:-$root/.web-deps}"/bullet-*/ | head -1)
# With its threads and with atomics (-pthread), like the game's own objects: the page's
# threaded and one-thread builds both link them.
bullet_build=$build_dir/bullet-threads
if [ ! -f "$bullet_build/src/BulletDynamics/libBulletDynamics.a" ]; then
  echo "web: compiling Bullet for WebAssembly from $bullet_src"
  emcmake cmake -S "$bullet_src" -B "$bullet_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread -DBULLET2_MULTITHREADING=ON \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF -DINSTALL_LIBS=OFF >/dev/null
  cmake --build "$bullet_build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
fi

echo "web: compiling the game"
emcmake cmake -S "$root" -B "$build_dir/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSANDBOX_WERROR="${WERROR:-OFF}" \
  -DSANDBOX_WEB_BULLET_SOURCE="$bullet_src" -DSANDBOX_WEB_BULLET_BUILD="$bullet_build" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$build_dir/game" -j "$jobs" --target sandbox sandbox_mt sandbox_node

echo "web: naming, compressing and listing the page files for the service worker"
node tools/web/finish_site.mjs "$build_dir/game/site" "$out_dir"
echo "web: the page is in $out_dir (serve it with tools/web/serve.sh)"
