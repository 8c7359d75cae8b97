#!/usr/bin/env bash
# Configures and builds the sandbox. BUILD_DIR, BUILD_TYPE, WERROR=1 and SANITIZE=1 tune it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DSANDBOX_WERROR="${WERROR:-OFF}" \
  -DSANDBOX_SANITIZE="${SANITIZE:-OFF}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
