#!/bin/sh
# Renders the spawn menu's item pictures: one 256x256 PNG per catalogue template, written to
# assets/ui/items/<template name>.png and committed with the templates. Run it again after
# adding or changing a template under assets/templates/{props,bombs,ragdolls,special,structures}.
# Needs the window build; without a display it runs under xvfb-run.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
sandbox=${SANDBOX:-$root/build/app/sandbox}
out=$root/assets/ui/items
mkdir -p "$out"
script=$(mktemp)
trap 'rm -f "$script"' EXIT
{
    echo '[{"step": "wait", "seconds": 0.1}'
    for dir in props bombs ragdolls special structures; do
        for t in "$root"/assets/templates/$dir/*.json; do
            [ -e "$t" ] || continue
            name=$(basename "$t" .json)
            echo ",{\"step\": \"spawn\", \"template\": \"templates/$dir/$name.json\", \"name\": \"Subject_$name\"}"
            echo ',{"step": "frame_camera", "entity": "Subject_'$name'", "yaw": 35, "pitch": 25, "fill": 0.8}'
            echo ',{"step": "wait", "seconds": 0.1}'
            echo ",{\"step\": \"screenshot\", \"file\": \"$out/$name.png\"}"
            # The picture is taken at the end of the frame: the subject stays until then.
            echo ',{"step": "wait", "seconds": 0.05}'
            echo ",{\"step\": \"destroy\", \"entity\": \"Subject_$name\"}"
            # Gone before the next subject appears: a mine must not feel the last one.
            echo ',{"step": "wait", "seconds": 0.05}'
        done
    done
    echo ']'
} > "$script"
run="$sandbox --scene $root/tools/item_pictures/booth.json --size 256x256 --script $script"
if [ -n "${DISPLAY:-}" ]; then $run; else xvfb-run -a -s "-screen 0 1280x720x24" $run; fi
