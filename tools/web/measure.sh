#!/usr/bin/env bash
# Frame times of the WebAssembly build against the desktop build on one scene: the Playground
# while 200 small crates are dropped into a heap (tools/web/scripts/playground_200.json), run
# headless at a fixed 60 frames a second, RUNS times each (default 5), medians printed.
# The WebAssembly build runs in node, whose engine is Chromium's; tools/web/browser_test.mjs
# --measure N times the same session in the page itself, drawing included.
# Needs tools/build.sh and tools/web/build.sh first.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${RUNS:-5}
native=${NATIVE_BUILD:-build}/app/sandbox
web=${WEB_BUILD_DIR:-build-web}/game
script=tools/web/scripts/playground_200.json

# Both builds read one asset folder that holds the synthesised clips as well.
assets=$(mktemp -d)
trap 'rm -rf "$assets"' EXIT
cp -r assets "$assets/"
cp "$web"/generated-assets/sounds/*.wav "$assets/assets/sounds/"

measure() {
  local name=$1
  shift
  for _ in $(seq "$runs"); do
    "$@" --headless --scene 2 --assets "$assets/assets" --script "$script" --frame-times 2>&1 |
      sed -n 's/.*frame times: median \([0-9.]*\) ms (physics \([0-9.]*\) ms).*/\1 \2/p'
  done | sort -n | awk -v name="$name" '{f[NR]=$1; p[NR]=$2} END {
      m = int((NR + 1) / 2); printf "%-12s median frame %.2f ms, physics %.2f ms (%d runs; per-run frames: ", name, f[m], p[m], NR
      for (i = 1; i <= NR; i++) printf "%s%s", f[i], (i < NR ? " " : ")\n") }' | tee -a "$assets/medians"
}
measure native "$native"
measure webassembly node --no-experimental-fetch "$web/app/sandbox_node.js"
awk '/^native/ {n=$4} /^webassembly/ {w=$4} END {if (n > 0) printf "webassembly / native frame time: %.2f\n", w / n}' "$assets/medians"
