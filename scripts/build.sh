#!/usr/bin/env bash
# Configures (once) and builds the project into build/ (or $QF_BUILD_DIR).
# --arm64 cross-builds the game and the tests for ARM64 into build-arm64/ (needs
# scripts/deps.sh --arm64 first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--arm64" ]; then
  shift
  build=${QF_BUILD_DIR:-$root/build-arm64}
  if [ ! -f "$build/CMakeCache.txt" ]; then
    PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig \
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/scripts/aarch64-toolchain.cmake" "$@"
  fi
  PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig \
    cmake --build "$build" --parallel "$(nproc)"
  exit 0
fi
build=${QF_BUILD_DIR:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
