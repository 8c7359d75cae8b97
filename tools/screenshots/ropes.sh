#!/usr/bin/env bash
# A rope and a weld tied by taps on the Playground, photographed at the phone sizes: the
# Playground with a little gallows, a crate on a shelf under it and a crate overhanging
# another. Through the Tools tab the script welds the overhanging crate to the one below,
# then ties the shelf's crate to the beam and the welded pair to a post with a slack rope,
# and takes the shelf away.
#   tools/screenshots/ropes.sh [OUT_DIR [SANDBOX_ARGS...]]   # ropes_<W>x<H>.png for each size
# e.g. tools/screenshots/ropes.sh shots --lang ru
set -euo pipefail
cd "$(dirname "$0")/../.."
sandbox=${SANDBOX:-build/app/sandbox}
out=$(realpath "${1:-.}")
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 2560x1440x24"); fi
scene=$(mktemp --suffix=.json)
trap 'rm -f "$scene"' EXIT
python3 - "$scene" <<'PY'
import json, sys
doc = json.load(open("assets/scenes/02_Playground.json"))
def box(name, pos, size, material="materials/metal.json"):
    return {"name": name, "transform": {"position": pos, "scale": size},
            "components": [{"type": "BoxCollider"},
                           {"type": "MeshRenderer", "mesh": "box", "material": material}]}
def crate(name, pos):
    return {"template": "templates/props/small_crate.json", "name": name,
            "transform": {"position": pos}}
doc["entities"] += [
    box("GallowsBeam", [0, 3.2, -2], [3.4, 0.25, 0.4]),
    box("GallowsPostL", [-1.6, 1.6, -2], [0.25, 3.2, 0.25]),
    box("GallowsPostR", [1.6, 1.6, -2], [0.25, 3.2, 0.25]),
    box("Shelf", [-0.7, 0.95, -2], [0.8, 0.1, 0.8], "materials/wood.json"),
    crate("HungCrate", [-0.7, 1.0, -2]),
    crate("BaseCrate", [3.0, 0, -2]),
    crate("OverhangCrate", [3.25, 0.6, -2]),
]
json.dump(doc, open(sys.argv[1], "w"))
PY
script=$(mktemp --suffix=.json)
trap 'rm -f "$scene" "$script"' EXIT
cat >"$script" <<JSON
[
  {"step": "wait", "seconds": 0.3},
  {"step": "tap_ui", "name": "Tab_Tools"},
  {"step": "wait", "seconds": 0.1},
  {"step": "tap_ui", "name": "NextPage"},
  {"step": "wait", "seconds": 0.1},
  {"step": "tap_ui", "name": "Item_Weld"},
  {"step": "wait", "seconds": 0.1},
  {"step": "tap_world", "point": [3.55, 0.9, -2]},
  {"step": "wait", "seconds": 0.05},
  {"step": "tap_world", "point": [3.0, 0.3, -2]},
  {"step": "wait", "seconds": 0.1},
  {"step": "tap_ui", "name": "Item_Rope"},
  {"step": "wait", "seconds": 0.1},
  {"step": "tap_world", "point": [-0.7, 1.3, -2]},
  {"step": "wait", "seconds": 0.05},
  {"step": "tap_world", "point": [0.2, 3.2, -2]},
  {"step": "wait", "seconds": 0.1},
  {"step": "tap_world", "point": [3.0, 0.3, -2]},
  {"step": "wait", "seconds": 0.05},
  {"step": "tap_world", "point": [1.6, 2.6, -2]},
  {"step": "wait", "seconds": 0.1},
  {"step": "destroy", "entity": "Shelf"},
  {"step": "wait", "seconds": 1.2},
  {"step": "screenshot", "file": "$out/ropes_SIZE.png"},
  {"step": "wait", "seconds": 0.1}
]
JSON
for size in 2400x1080 720x1280; do
  sed "s/ropes_[0-9x]*\.png\|ropes_SIZE\.png/ropes_$size.png/" "$script" > "$script.$size"
  "${run[@]}" "$sandbox" --scene "$scene" --size "$size" --script "$script.$size" "${@:2}"
  rm -f "$script.$size"
done
