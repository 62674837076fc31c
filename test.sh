#!/usr/bin/env bash
# Installs what is missing, builds everything (game, tests, benchmarks) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# --- ./test.sh --proof: the long attacks and their table (scripts/proof.sh) ----------------------
if [ "${1:-}" = "--proof" ]; then
  shift
  exec "$root/scripts/proof.sh" "$@"
fi
# --- end of --proof ---------------------------------------------------------------------------------
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
# Render tests need a display: run the whole suite inside one virtual X server.
exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
