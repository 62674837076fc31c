#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or $QF_FUZZ_BUILD_DIR): only the sources the
# targets read, with AddressSanitizer, UBSan and libFuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QF_FUZZ_BUILD_DIR:-$root/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-16 CXX=clang++-16 cmake -S "$root/fuzz" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target fuzz_all
