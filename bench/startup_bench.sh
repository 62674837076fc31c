#!/usr/bin/env bash
# The game's cold start to the home screen's first presented frame, beside the floor program's
# first frame, both launched through the floor's t0exec in the same virtual X server; and the
# map scene loaded warm from the home screen (request to first frame, median of the loads).
#   bench/startup_bench.sh [BUILD_DIR]     (FLOOR_BUILD: where the floor is built; BASELINE_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
floor=${FLOOR_BUILD:-/tmp/floor}
# The floor's sources: BASELINE_DIR, else /work/shared beside the main checkout ($root/..) or
# beside a worktree's parent ($root/../..).
baseline=${BASELINE_DIR:-}
if [ -z "$baseline" ]; then
  for d in "$root/../shared/bench-baseline" "$root/../../shared/bench-baseline"; do
    [ -d "$d" ] && { baseline=$d; break; }
  done
fi
[ -n "$baseline" ] || { echo "startup_bench: no floor sources (set BASELINE_DIR)" >&2; exit 1; }
make -s -C "$baseline" BUILD="$floor" >/dev/null
bin="$build/bench/bench_startup"
[ -x "$bin" ] || { echo "startup_bench: $bin not built" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  floor=$1; bin=$2
  # One warm-up each (page cache, shader cache), then the measured launches, alternating.
  "$floor/t0exec" "$floor/frames" 10 >/dev/null 2>&1 || true
  "$floor/t0exec" "$bin" 1 >/dev/null 2>&1 || true
  for i in 1 2 3 4 5; do
    "$floor/t0exec" "$floor/frames" 10 2>/dev/null | grep baseline
    "$floor/t0exec" "$bin" 7 2>/dev/null | grep "^startup"
  done
' _ "$floor" "$bin" | awk '
  function val(line, key,   m) { if (match(line, key "=[0-9.]+")) { return substr(line, RSTART + length(key) + 1, RLENGTH - length(key) - 1) } return -1 }
  /^baseline/ { fs[++nf] = val($0, "ttff_ms") }
  /^startup_memory/ { mem = $0; next }
  /^startup /  { ss[++ns] = val($0, "ttff_ms"); bt[ns] = val($0, "boot_ms"); ff[ns] = val($0, "first_frame_ms"); mp[ns] = val($0, "map_load_median_ms"); last = $0 }
  function med(a, n,   i, j, t, b) { for (i = 1; i <= n; i++) b[i] = a[i]; for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (b[j] < b[i]) { t = b[i]; b[i] = b[j]; b[j] = t } return b[int((n + 1) / 2)] }
  END {
    if (nf == 0 || ns == 0) { print "startup_bench: a run failed" > "/dev/stderr"; exit 1 }
    f = med(fs, nf); s = med(ss, ns)
    print last
    if (mem != "") print mem
    for (i = 1; i <= ns && i <= nf; i++) printf "startup round %d: ttff_ms=%.1f floor_ttff_ms=%.1f ratio=%.2f\n", i, ss[i], fs[i], ss[i] / fs[i]
    printf "startup cold ttff_ms=%.1f floor_ttff_ms=%.1f ratio=%.2f (goal <= 1.5); boot_ms=%.1f first_frame_ms=%.1f\n", s, f, s / f, med(bt, ns), med(ff, ns)
    printf "startup map_load_to_first_frame_ms=%.1f (goal < 100, warm, from the home screen)\n", med(mp, ns)
  }'
