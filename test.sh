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

# --asan: the whole suite built with AddressSanitizer and UBSan (build-asan/), the leak check on.
# Only what the display and sound libraries leave behind is suppressed (tests/sanitizers/lsan.supp).
if [ "${1:-}" = "--asan" ]; then
  shift
  [ -f "$root/build-asan/CMakeCache.txt" ] || (cd "$root" && cmake --preset asan >/dev/null)
  cmake --build "$root/build-asan" --parallel "$(nproc)"
  # verify_asan_link_order=0: some tests preload a small library into the game (tests/shims).
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Libraries stay loaded to the end, so the leak check can name the one an allocation came from.
  export LD_PRELOAD="$root/build-asan/tests/libqf_keep_libraries.so"
  cd "$root/build-asan"
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
fi

"$root/scripts/build.sh"
# Every fuzz target for a fixed number of runs over its seed corpus (fuzz/run.sh).
"$root/fuzz/run.sh" --check
cd "$root/build"
# Render tests need a display: run the whole suite inside one virtual X server.
exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
