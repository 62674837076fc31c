#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, but only the missing ones.
# --arm64 also installs what the ARM64 cross build and its emulated test run need: Debian's
# aarch64 cross compiler, the arm64 libraries (multiarch) and qemu-user. Only when asked: the
# default run installs nothing for arm64.
set -euo pipefail
arm64=0
[ "${1:-}" = "--arm64" ] && arm64=1

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libepoxy-dev libglm-dev libbullet-dev libsqlite3-dev sqlite3
  libcurl4-openssl-dev nlohmann-json3-dev libstb-dev libpng-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth libgl1-mesa-dri
  valgrind  # instructions per frame in bench/level_bench.sh (callgrind; valgrind/callgrind.h)
  python3  # the content generators in tools/ and the test that reruns them
)
# The fuzz targets (fuzz/): clang with libFuzzer and the sanitizer runtimes, and the symbolizer
# for readable reports.
packages+=(clang-16 libclang-rt-16-dev llvm-16)

# The arm64 libraries the game and the tests link (header-only ones come from the packages above).
arm64_packages=(
  g++-aarch64-linux-gnu qemu-user
  libsdl2-dev:arm64 libsdl2-mixer-dev:arm64 libsdl2-ttf-dev:arm64 libepoxy-dev:arm64
  libbullet-dev:arm64 libsqlite3-dev:arm64 libcurl4-openssl-dev:arm64 libpng-dev:arm64
  libjpeg62-turbo-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
  libcpp-httplib-dev:arm64
  libjack-jackd2-dev:arm64  # SDL2_mixer's arm64 -dev asks for a JACK -dev; this one sits beside the amd64 one
)
if [ "$arm64" = 1 ]; then
  packages+=("${arm64_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if [ "$arm64" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
