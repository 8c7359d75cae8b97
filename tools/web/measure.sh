#!/usr/bin/env bash
# tools/web/measure.sh [frames|load|threads]   (RUNS=5 by default; medians printed)
#   frames: frame times of the WebAssembly build against the desktop build on one scene: the Playground
# while 200 small crates are dropped into a heap (tools/web/scripts/playground_200.json), run
# headless at a fixed 60 frames a second, RUNS times each (default 5), medians printed.
# The WebAssembly build runs in node, whose engine is Chromium's; tools/web/browser_test.mjs
# --measure N times the same session in the page itself, drawing included.
#   load: the page's first frame in headless Chromium on a 9 Mbit/s, 40 ms link, from a fresh
#   profile (with the bytes it took) and again from its cache.
#   threads: the page's physics on THREADS (default "1,4"; 1 is the one-thread build) while 200
#   crates drop into a heap on the Playground (tools/web/scripts/playground_200.json), in
#   headless Chromium, the counts interleaved run by run.
# Builds what it needs first: the desktop build (tools/build.sh) for frames, the page
# (tools/web/build.sh) for both, the browser test's driver (npm) for load.
set -euo pipefail
cd "$(dirname "$0")/../.."
mode=${1:-frames}
runs=${RUNS:-5}
case "$mode" in
  frames | load | threads) ;;
  *) echo "measure: unknown measure \"$mode\" (frames, load or threads)" >&2; exit 2 ;;
esac
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 1 ] || [ "$runs" -gt 100 ]; then
  echo "measure: RUNS takes a whole number 1..100, got \"$runs\"" >&2
  exit 2
fi
web_build=${WEB_BUILD_DIR:-build-web}
if [ ! -f "$web_build/site/index.html" ] || [ ! -f "$web_build/game/app/sandbox_node.js" ]; then
  echo "measure: building the page first (tools/web/build.sh)"
  tools/web/build.sh
fi
if [ "$mode" = load ] || [ "$mode" = threads ]; then
  if [ ! -d tools/web/node_modules/puppeteer-core ]; then
    echo "measure: installing the browser test's driver (puppeteer-core from npm, no browser download)"
    (cd tools/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
  if [ "$mode" = threads ]; then
    threads=${THREADS:-1,4}
    if ! [[ "$threads" =~ ^[1-8](,[1-8])*$ ]]; then
      echo "measure: THREADS takes thread counts 1..8 separated by commas, got \"$threads\"" >&2
      exit 2
    fi
    exec node tools/web/browser_test.mjs --site "$web_build/site" --measure "$runs" \
      --script playground_200 --threads "$threads"
  fi
  exec node tools/web/webapp_test.mjs --site "$web_build/site" --load-runs "$runs"
fi
native=${NATIVE_BUILD:-build}/app/sandbox
if [ ! -x "$native" ]; then
  echo "measure: building the desktop game first (tools/build.sh)"
  BUILD_DIR=${NATIVE_BUILD:-build} tools/build.sh
fi
web=$web_build/game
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
