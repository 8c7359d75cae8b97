#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 60; the
# save files' and the command line's for a third of it, as they read less) on a seed corpus
# made from the JSON files under assets/ and tests/ and the samples in fuzz/seeds/. New inputs
# the fuzzer finds stay in BUILD_DIR/corpus/<target> between runs; a crash leaves its input in
# BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
[[ "$seconds" =~ ^[1-9][0-9]{0,4}$ ]] || { echo "FUZZ_SECONDS: not a whole number 1..99999: $seconds" >&2; exit 2; }
targets=(scene_loader script save options)

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANDBOX_FUZZ=ON -DSANDBOX_BENCH=OFF -DSANDBOX_WERROR="${WERROR:-OFF}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

seed_files() {
  case "$1" in
    scene_loader) find assets/scenes assets/templates assets/materials tests/fixtures fuzz/maps -name '*.json' ;;
    script) find tests/session -name '*.json' ;;
    save | options) find "fuzz/seeds/$1" -type f ;;
  esac
}

# The targets run side by side, each for its own time, so the stage costs the longest of them.
pids=()
for target in "${targets[@]}"; do
  seeds="$build_dir/seeds/$target"
  corpus="$build_dir/corpus/$target"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus"
  seed_files "$target" | while read -r f; do cp "$f" "$seeds/$(echo "$f" | tr / _)"; done
  run_for=$seconds
  case "$target" in save | options) run_for=$(( (seconds + 2) / 3 )) ;; esac
  echo "== fuzz_$target for $run_for s (log: $build_dir/fuzz_$target.log)"
  (cd "$build_dir" && exec "fuzz/fuzz_$target" -max_total_time="$run_for" -timeout=20 \
    -rss_limit_mb=2560 -max_len=262144 -print_final_stats=1 "corpus/$target" "seeds/$target") \
    >"$build_dir/fuzz_$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "== fuzz_${targets[$i]} FAILED:" >&2
    tail -n 60 "$build_dir/fuzz_${targets[$i]}.log" >&2
    failed=1
  else
    echo "== fuzz_${targets[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build_dir/fuzz_${targets[$i]}.log" || echo done)"
  fi
done
exit "$failed"
