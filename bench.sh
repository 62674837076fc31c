#!/usr/bin/env bash
# Builds everything, builds the machine's floor programs, and runs every benchmark, printing each
# figure beside the floor measured in this same run as a ratio (absolute times on these shared
# machines drift from run to run; the ratios do much less).
#   ./bench.sh [FILTER]     FILTER: run only the bench_* programs whose name contains it
#
# Google Benchmark programs (build/bench/bench_*) say which floor they compare with through their
# label: "vs=frame" (the floor's median frame, ms) or "vs=bullet_step" (the floor's median Bullet
# step, us); "goal_ms=X" prints the goal beside the figure. A program that has its own script
# (bench/<module>_bench.sh for bench_<module>) is run only by that script, which gets the build
# folder as its first argument and FLOOR_BUILD, FLOOR_FRAME_MS and FLOOR_BULLET_US in its
# environment.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build=${QF_BUILD_DIR:-$root/build}
filter=${1:-}
floor="$build/floor"

"$root/scripts/build.sh" >/dev/null
# The floor's sources sit in shared/ beside the checkout (two levels up from a worktree).
floor_src=$root/../shared/bench-baseline
[ -d "$floor_src" ] || floor_src=$root/../../shared/bench-baseline
make -s -C "$floor_src" BUILD="$floor" >/dev/null

# --- The floor, measured now.
floor_frame_ms=""
if command -v xvfb-run >/dev/null; then
  line=$(xvfb-run -a -s "-screen 0 1280x720x24" "$floor/t0exec" "$floor/frames" 600 2>/dev/null | grep '^baseline' || true)
  floor_frame_ms=$(sed -n 's/.*median_frame_ms=\([0-9.]*\).*/\1/p' <<<"$line")
fi
line=$("$floor/bullet_bench" 2>/dev/null | grep '^bullet' || true)
floor_bullet_us=$(sed -n 's/.*median_us=\([0-9.]*\).*/\1/p' <<<"$line")
echo "floor: median_frame_ms=${floor_frame_ms:-?} bullet_median_us=${floor_bullet_us:-?}"
export FLOOR_BUILD="$floor" FLOOR_FRAME_MS="$floor_frame_ms" FLOOR_BULLET_US="$floor_bullet_us"

status=0
# --- Google Benchmark programs.
for bin in "$build"/bench/bench_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  [ -z "$filter" ] || [[ "$name" == *"$filter"* ]] || continue
  module=${name#bench_}
  [ -f "$root/bench/${module}_bench.sh" ] && continue
  out=$(mktemp)
  if ! "$bin" --benchmark_format=console --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1; then
    echo "$name: failed" >&2
    status=1
    rm -f "$out"
    continue
  fi
  python3 - "$out" "$name" "$floor_frame_ms" "$floor_bullet_us" <<'PY'
import json, sys
path, prog, frame_ms, bullet_us = sys.argv[1:5]
to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
floors = {"frame": (float(frame_ms) * 1e3 if frame_ms else None, "floor frame"),
          "bullet_step": (float(bullet_us) if bullet_us else None, "floor Bullet step")}
with open(path) as f:
    data = json.load(f)
for b in data.get("benchmarks", []):
    if b.get("run_type") == "aggregate":
        continue
    us = b["real_time"] * to_us.get(b.get("time_unit", "ns"), 1e-3)
    label = b.get("label", "").split()
    words = dict(w.split("=", 1) for w in label if "=" in w)
    plain = " ".join(w for w in label if "=" not in w)
    line = f"{prog} {b['name']}: {us:.3f} us" + (f" [{plain}]" if plain else "")
    if "goal_ms" in words:
        line += f" (goal <= {words['goal_ms']} ms)"
    vs = words.get("vs")
    if vs in floors:
        floor_us, what = floors[vs]
        if floor_us:
            line += f"  ratio to the {what} = {us / floor_us:.4f}"
        else:
            line += f"  (no {what} measured)"
    print(line)
PY
  rm -f "$out"
done

# --- Benchmarks with their own driver script.
for script in "$root"/bench/*.sh; do
  [ -f "$script" ] || continue
  name=$(basename "$script" .sh)
  [ -z "$filter" ] || [[ "$name" == *"$filter"* ]] || continue
  bash "$script" "$build" || { echo "$name: failed" >&2; status=1; }
done
exit $status
