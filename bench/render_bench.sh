#!/usr/bin/env bash
# Frame time and launch-to-first-frame of the demo scene (60 UI widgets, ~300 particles, 1280x720)
# beside the machine's floor program, both run in the same virtual X server, as ratios.
#   bench/render_bench.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${2:-600}
floor=${FLOOR_BUILD:-/tmp/floor}
make -s -C "$root/../shared/bench-baseline" BUILD="$floor" >/dev/null
bin="$build/bench/bench_render"
[ -x "$bin" ] || { echo "render_bench: $bin not built" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  floor=$1; bin=$2; frames=$3
  # One warm-up each (shader caches, page cache), then the measured runs, alternating.
  "$floor/t0exec" "$floor/frames" 30 >/dev/null 2>&1 || true
  "$floor/t0exec" "$bin" 30 >/dev/null 2>&1 || true
  for i in 1 2 3; do
    "$floor/t0exec" "$floor/frames" "$frames" 2>/dev/null | grep baseline
    "$floor/t0exec" "$bin" "$frames" 2>/dev/null | grep "^render"
  done
' _ "$floor" "$bin" "$frames" | awk '
  function val(line, key,   m) { if (match(line, key "=[0-9.]+")) { return substr(line, RSTART + length(key) + 1, RLENGTH - length(key) - 1) } return -1 }
  /^baseline/ { ft[++nf] = val($0, "median_frame_ms"); fs[nf] = val($0, "ttff_ms") }
  /^render/   { rt[++nr] = val($0, "median_frame_ms"); rs[nr] = val($0, "ttff_ms"); last = $0 }
  function med(a, n,   i, j, t, b) { for (i = 1; i <= n; i++) b[i] = a[i]; for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (b[j] < b[i]) { t = b[i]; b[i] = b[j]; b[j] = t } return b[int((n + 1) / 2)] }
  END {
    if (nf == 0 || nr == 0) { print "render_bench: a run failed" > "/dev/stderr"; exit 1 }
    f1 = med(ft, nf); r1 = med(rt, nr); f2 = med(fs, nf); r2 = med(rs, nr)
    print last
    printf "render median_frame_ms=%.3f floor=%.3f ratio=%.2f (goal <= 2.0)\n", r1, f1, r1 / f1
    printf "render ttff_ms=%.1f floor=%.1f ratio=%.2f (goal <= 1.5)\n", r2, f2, r2 / f2
  }'
