#!/usr/bin/env bash
# Renders the map selection's preview pictures from the maps themselves: every scene of the
# list from index 2 on is started in a window (under Xvfb when there is no display), left to
# settle for two seconds, and photographed without its UI into assets/ui/previews/map_NN.jpg (a JPEG: a tenth of a
# PNG's bytes for a photograph).
# Run after building; commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
sandbox=${SANDBOX:-build/app/sandbox}
out=assets/ui/previews
mkdir -p "$out"
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x720x24"); fi
script=$(mktemp --suffix=.json)
trap 'rm -f "$script"' EXIT
for scene in assets/scenes/[0-9][0-9]_*.json; do
  name=$(basename "$scene")
  index=$((10#${name%%_*}))
  [ "$index" -ge 2 ] || continue
  picture="$PWD/$out/$(printf 'map_%02d.jpg' "$index")"
  cat >"$script" <<JSON
[
  {"step": "wait", "seconds": 2},
  {"step": "hide_ui"},
  {"step": "wait", "seconds": 0.1},
  {"step": "screenshot", "file": "$picture"},
  {"step": "wait", "seconds": 0.1}
]
JSON
  "${run[@]}" "$sandbox" --scene "$index" --size 640x360 --script "$script"
  echo "preview of scene $index: $picture"
done
