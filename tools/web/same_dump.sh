#!/usr/bin/env bash
# The page's threaded build keeps the game's promise: the same script on the same thread count
# leaves the same dump. Runs the Playground session (tests/session/playground.json) twice in
# node with the threaded WebAssembly build on THREADS physics threads (default 4, 2..8) and
# compares the two dumps. Builds the page first when it is not there (tools/web/build.sh).
#   tools/web/same_dump.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
threads=${THREADS:-4}
if ! [[ "$threads" =~ ^[2-8]$ ]]; then
  echo "same_dump: THREADS takes a whole number 2..8, got \"$threads\"" >&2
  exit 2
fi
web_build=${WEB_BUILD_DIR:-build-web}
if [ ! -f "$web_build/game/build.ninja" ]; then
  echo "same_dump: building the page first (tools/web/build.sh)"
  tools/web/build.sh
fi
export NODE_PATH=/usr/share/nodejs
cmake --build "$web_build/game" --target sandbox_node_mt
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The session plays the synthesised clips too: one asset folder holds both.
cp -r assets "$out/"
cp "$web_build"/game/generated-assets/sounds/*.wav "$out/assets/sounds/"
for run in 1 2; do
  if ! node --no-experimental-fetch "$web_build/game/app/sandbox_node_mt.js" --headless --lang en \
    --scene 2 --physics-threads "$threads" --assets "$out/assets" \
    --script tests/session/playground.json --dump "$out/dump_$run.json" >"$out/log_$run.txt" 2>&1; then
    echo "same_dump: run $run failed:" >&2
    tail -5 "$out/log_$run.txt" >&2
    exit 1
  fi
  grep -q "physics: this build of Bullet has no threads" "$out/log_$run.txt" &&
    { echo "same_dump: run $run stepped on one thread" >&2; exit 1; }
done
if ! cmp -s "$out/dump_1.json" "$out/dump_2.json"; then
  echo "same_dump: two runs on $threads threads left different dumps" >&2
  diff <(tr ',' '\n' <"$out/dump_1.json") <(tr ',' '\n' <"$out/dump_2.json") | head -10 >&2
  exit 1
fi
echo "same_dump: two runs on $threads threads left the same dump ($(wc -c <"$out/dump_1.json") bytes)"
