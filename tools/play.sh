#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Extra arguments go to the game;
# unless they name a scene, it opens the Playground map.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
case " $* " in
  *" --scene "*) ;;
  *) set -- --scene 2 "$@" ;;
esac
exec build/app/sandbox "$@"
