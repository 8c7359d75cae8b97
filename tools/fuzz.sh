#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 60) on a
# seed corpus made from the JSON files under assets/ and tests/. New inputs the fuzzer finds
# stay in BUILD_DIR/corpus/<target> between runs; a crash leaves its input in BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANDBOX_FUZZ=ON -DSANDBOX_BENCH=OFF -DSANDBOX_WERROR="${WERROR:-OFF}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target fuzz_scene_loader fuzz_script

seed_files() {
  case "$1" in
    scene_loader) find assets/scenes assets/templates assets/materials tests/fixtures fuzz/seeds \
                    -name '*.json' ;;
    script) find tests/session -name '*.json' ;;
  esac
}

for target in scene_loader script; do
  seeds="$build_dir/seeds/$target"
  corpus="$build_dir/corpus/$target"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus"
  seed_files "$target" | while read -r f; do cp "$f" "$seeds/$(echo "$f" | tr / _)"; done
  echo "== fuzz_$target for $seconds s"
  (cd "$build_dir" && "fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2560 -max_len=262144 -print_final_stats=1 "corpus/$target" "seeds/$target")
done
