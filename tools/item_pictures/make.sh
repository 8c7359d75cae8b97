#!/bin/sh
# Renders the spawn menu's item pictures: one 128x128 PNG per catalogue template (a menu cell is about 44 px, three device pixels to one on a phone), written to
# assets/ui/items/<template name>.png, and one per tool (tool_<name>.png) from the booth's own
# little scenes; committed with the templates. Run it again after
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
    # The Tower lets go of its blocks when it is placed, and they stay behind: it goes last.
    for dir in props bombs ragdolls special structures; do
        for t in $(ls "$root"/assets/templates/$dir/*.json | grep -v /tower.json) \
            $( [ $dir = structures ] && echo "$root/assets/templates/structures/tower.json"); do
            [ -e "$t" ] || continue
            name=$(basename "$t" .json)
            # The figures are framed by their height against the bruiser's, so the kid reads
            # small and the bruiser big; everything else fills the picture.
            case $name in kid) fill=0.55 ;; dude) fill=0.7 ;; bruiser) fill=0.85 ;; *) fill=0.8 ;; esac
            # Bombs are seen from the front, nose first: that is where they differ.
            yaw=35
            [ "$dir" = bombs ] && yaw=125
            echo ",{\"step\": \"spawn\", \"template\": \"templates/$dir/$name.json\", \"name\": \"Subject_$name\"}"
            # A rocket would fly out of its picture.
            [ "$name" = rocket ] &&
                echo ',{"step": "set", "entity": "Subject_rocket", "component": "rocket_fly", "field": "rocketSpeed", "value": 0}'
            echo ',{"step": "frame_camera", "entity": "Subject_'$name'", "yaw": '$yaw', "pitch": 25, "fill": '$fill'}'
            echo ',{"step": "wait", "seconds": 0.1}'
            echo ",{\"step\": \"screenshot\", \"file\": \"$out/$name.png\"}"
            # The picture is taken at the end of the frame: the subject stays until then.
            echo ',{"step": "wait", "seconds": 0.05}'
            echo ",{\"step\": \"destroy\", \"entity\": \"Subject_$name\"}"
            # Gone before the next subject appears: a mine must not feel the last one.
            echo ',{"step": "wait", "seconds": 0.05}'
        done
    done
    # The Tools tab: little scenes of the booth itself, far from where the catalogue stood, each
    # shown only for its picture.
    for tool in Push DeleteAll Delete Duplicate Enlarge Shrink Grab Rope Weld; do
        file=$(echo "tool_$tool" | tr '[:upper:]' '[:lower:]')
        echo ",{\"step\": \"call\", \"entity\": \"Tool$tool\", \"component\": \"Entity\", \"operation\": \"SetActive\", \"argument\": true}"
        echo ',{"step": "frame_camera", "entity": "Tool'$tool'", "yaw": 0, "pitch": 15, "fill": 0.85}'
        echo ',{"step": "wait", "seconds": 0.1}'
        echo ",{\"step\": \"screenshot\", \"file\": \"$out/$file.png\"}"
        echo ',{"step": "wait", "seconds": 0.05}'
        echo ",{\"step\": \"call\", \"entity\": \"Tool$tool\", \"component\": \"Entity\", \"operation\": \"SetActive\", \"argument\": false}"
        echo ',{"step": "wait", "seconds": 0.05}'
    done
    echo ']'
} > "$script"
run="$sandbox --scene $root/tools/item_pictures/booth.json --size 128x128 --script $script"
if [ -n "${DISPLAY:-}" ]; then $run; else xvfb-run -a -s "-screen 0 1280x720x24" $run; fi
