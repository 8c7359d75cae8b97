#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Extra arguments go to the game;
# without any it opens the Playground map in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
if [ $# -eq 0 ]; then
  set -- --scene 2
fi
exec build/app/sandbox "$@"
