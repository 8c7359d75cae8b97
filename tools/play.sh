#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it at the intro, which leads to the main
# menu. Extra arguments go to the game (--scene 2 opens the Playground at once).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
exec build/app/sandbox "$@"
