#!/usr/bin/env bash
# Configures and builds the sandbox. BUILD_DIR, BUILD_TYPE, WERROR, SANITIZE and BENCH tune it
# (each of the last three ON or OFF, or 1 or 0; default OFF, OFF and ON). CI's sanitizer tree
# leaves the benchmarks out (BENCH=OFF): it never runs them, and the warnings build compiles them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
case "$build_type" in
  Debug | Release | RelWithDebInfo | MinSizeRel) ;;
  *) echo "BUILD_TYPE: not Debug, Release, RelWithDebInfo or MinSizeRel: $build_type" >&2; exit 2 ;;
esac
on_off() {
  case "$2" in
    ON | OFF | 1 | 0) ;;
    *) echo "$1: not ON, OFF, 1 or 0: $2" >&2; exit 2 ;;
  esac
}
on_off WERROR "${WERROR:=OFF}"
on_off SANITIZE "${SANITIZE:=OFF}"
on_off BENCH "${BENCH:=ON}"
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE="$build_type" \
  -DSANDBOX_WERROR="$WERROR" \
  -DSANDBOX_SANITIZE="$SANITIZE" \
  -DSANDBOX_BENCH="$BENCH" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
