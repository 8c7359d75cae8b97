#!/usr/bin/env bash
# Serves the browser build (tools/web/build.sh): tools/web/serve.sh [--network] [FOLDER] [PORT]
# (default build-web/site, 8080). To this machine only unless --network opens it to the
# network (phones on the same Wi-Fi); HOST=ADDRESS binds one address.
set -euo pipefail
cd "$(dirname "$0")/../.."
flags=()
args=()
for a in "$@"; do
  if [ "$a" = --network ]; then flags+=(--network); else args+=("$a"); fi
done
folder=${args[0]:-build-web/site}
if [ ! -f "$folder/index.html" ]; then
  echo "serve: no page in $folder; build it first with tools/web/build.sh" >&2
  exit 1
fi
exec node tools/web/serve.mjs "${flags[@]}" "${args[@]}"
