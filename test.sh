#!/usr/bin/env bash
# Installs what is missing, builds everything (game, tests, benchmarks) and runs every test.
# ./test.sh --arm64 [ctest args]: installs the cross tools, cross-builds into build-arm64/ and runs
# the headless tests under qemu-aarch64 (slow: not part of the default run).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# --- ./test.sh --proof: the long attacks and their table (scripts/proof.sh) ----------------------
if [ "${1:-}" = "--proof" ]; then
  shift
  exec "$root/scripts/proof.sh" "$@"
fi
# --- end of --proof ---------------------------------------------------------------------------------
# --- ./test.sh --arm64: the headless tests of an ARM64 build, run under emulation ---------------
if [ "${1:-}" = "--arm64" ]; then
  shift
  "$root/scripts/deps.sh" --arm64
  "$root/scripts/build.sh" --arm64
  cd "$root/build-arm64"
  # No window under emulation: the tests that need a display or the x86 game binary are left out.
  exec env QF_ARM64=1 ctest --output-on-failure --parallel "$(nproc)" \
    -E 'GlRender|UiRender|Window_test|PhoneRoad|Screenshot|GeneratedResources|layers_includes' "$@"
fi
# --- end of --arm64 ---------------------------------------------------------------------------------
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
# Render tests need a display: run the whole suite inside one virtual X server.
exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
