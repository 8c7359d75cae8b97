#!/usr/bin/env bash
# Plays every map of the scene list with the monkey (a random script, checked every frame)
# for MONKEY_SECONDS of game time each (default 60), with the monkey of BUILD_DIR (default
# build). The script of each run is left in BUILD_DIR/monkey/ to replay a failure with
#   sandbox --headless --scene N --seed K --script BUILD_DIR/monkey/sceneN.json
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
seconds=${MONKEY_SECONDS:-60}
seed=${MONKEY_SEED:-$(date +%s)}
mkdir -p "$build_dir/monkey"
status=0
for scene in assets/scenes/[0-9][0-9]_*.json; do
  index=$((10#$(basename "$scene" | cut -c1-2)))
  "$build_dir/app/monkey" --scene "$index" --seconds "$seconds" --seed "$seed" \
    --script "$build_dir/monkey/scene$index.json" || status=1
done
exit $status
