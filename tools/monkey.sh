#!/usr/bin/env bash
# Plays every map of the scene list with the monkey (a random script, checked every frame)
# for MONKEY_SECONDS of game time each (default 60), once per seed of MONKEY_SEEDS (a list of
# whole numbers, default "1"), MONKEY_JOBS runs at a time (default 1), with the monkey of
# BUILD_DIR (default build). The script of each run is written as it plays to
# BUILD_DIR/monkey/, to replay a failure with
#   sandbox --headless --scene N --seed K --script BUILD_DIR/monkey/sceneN_seedK.json
# and its output to the .log beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
seconds=${MONKEY_SECONDS:-60}
seeds=${MONKEY_SEEDS:-1}
jobs=${MONKEY_JOBS:-1}
[[ "$seconds" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "MONKEY_SECONDS: not a number: $seconds" >&2; exit 2; }
[[ "$jobs" =~ ^[1-9][0-9]?$ ]] || { echo "MONKEY_JOBS: not a whole number 1..99: $jobs" >&2; exit 2; }
for seed in $seeds; do
  [[ "$seed" =~ ^[0-9]{1,9}$ ]] || { echo "MONKEY_SEEDS: not a whole number: $seed" >&2; exit 2; }
done
out="$build_dir/monkey"
mkdir -p "$out"
runs=()
for scene in assets/scenes/[0-9][0-9]_*.json; do
  index=$((10#$(basename "$scene" | cut -c1-2)))
  for seed in $seeds; do runs+=("$index $seed"); done
done
# One run: its figures on success, its log's end and the replay line on failure.
run_one() {
  local index=$1 seed=$2 name="$out/scene$1_seed$2"
  if "$build_dir/app/monkey" --scene "$index" --seconds "$seconds" --seed "$seed" \
      --script "$name.json" > "$name.log" 2>&1; then
    tail -n 1 "$name.log"
  else
    echo "FAILED: scene $index seed $seed (replay: sandbox --headless --scene $index" \
         "--seed $seed --script $name.json)"
    tail -n 20 "$name.log"
    return 1
  fi
}
export -f run_one
export build_dir seconds out
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one $0 $1'
