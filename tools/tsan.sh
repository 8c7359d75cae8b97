#!/usr/bin/env bash
# Builds the tests that run threads (the ads network's worker, the physics) with
# ThreadSanitizer in BUILD_DIR (default build-tsan) and runs them: any data race fails the
# run. TSAN_JOBS compile jobs (default 3). Bullet gets an instrumented copy of its own unless
# TSAN_BULLET=OFF (then the plain threaded Bullet is linked: races in our code on the physics
# threads are still found, races inside Bullet are not; what CI runs).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-tsan}
jobs=${TSAN_JOBS:-3}
bullet=${TSAN_BULLET:-ON}
[[ "$jobs" =~ ^[1-9][0-9]?$ ]] || { echo "TSAN_JOBS: not a whole number 1..99: $jobs" >&2; exit 2; }
[[ "$bullet" == ON || "$bullet" == OFF ]] || { echo "TSAN_BULLET: ON or OFF, not: $bullet" >&2; exit 2; }
# The areas whose tests start threads: the ads network's worker, the physics' task scheduler.
areas=(ads physics)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANDBOX_TSAN=ON \
  -DSANDBOX_BENCH=OFF -DSANDBOX_WERROR=ON -DSANDBOX_TSAN_BULLET="$bullet"
targets=()
for area in "${areas[@]}"; do targets+=("test_$area"); done
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt"
labels=$(IFS='|'; echo "${areas[*]}")
ctest --test-dir "$build_dir" --output-on-failure -L "^($labels)\$" -j 2 --timeout 600
