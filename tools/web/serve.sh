#!/usr/bin/env bash
# Serves the browser build (tools/web/build.sh) for this machine and for phones on the same
# network: tools/web/serve.sh [FOLDER] [PORT]   (default build-web/site, 8080).
# HOST=127.0.0.1 keeps it to this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
folder=${1:-build-web/site}
if [ ! -f "$folder/index.html" ]; then
  echo "serve: no page in $folder; build it first with tools/web/build.sh" >&2
  exit 1
fi
exec node tools/web/serve.mjs "$folder" "${2:-8080}"
