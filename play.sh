#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the game:
#   ./play.sh --scene 1 --mode arcade
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
exec "$root/build/quiverfall" "$@"
