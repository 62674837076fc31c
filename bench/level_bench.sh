#!/usr/bin/env bash
# Level 1 with an arrow in flight, beside the machine's floor program in the same virtual X server:
# headless frame cost, windowed median and p90 frame time, time to the level's first frame and
# peak memory, with ratios.
#   bench/level_bench.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
floor=${FLOOR_BUILD:-/tmp/floor}
make -s -C "$root/../shared/bench-baseline" BUILD="$floor" >/dev/null
bin="$build/bench/bench_level"
[ -x "$bin" ] || { echo "level_bench: $bin not built" >&2; exit 1; }
"$bin" headless 1500
xvfb-run -a -s "-screen 0 1280x720x24" python3 - "$floor" "$bin" <<'PY'
import os, subprocess, sys
floor, bench = sys.argv[1], sys.argv[2]
def measured(cmd):
    # Peak memory of the child: run it under wait4 to read its own rusage.
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.dup2(w, 1)
        os.close(r)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        os.execv(cmd[0], cmd)
    os.close(w)
    out = b""
    while True:
        chunk = os.read(r, 65536)
        if not chunk:
            break
        out += chunk
    _, status, ru = os.wait4(pid, 0)
    return out.decode(), ru.ru_maxrss
def field(line, key):
    for w in line.split():
        if w.startswith(key + "="):
            return float(w.split("=", 1)[1])
    return None
measured([floor + "/frames", "60"])            # warm-up
measured([bench, "window", "60"])
floor_lines, level_lines = [], []
for _ in range(3):
    out, rss = measured([floor + "/frames", "600"])
    floor_lines.append((next(l for l in out.splitlines() if l.startswith("baseline")), rss))
    out, rss = measured([bench, "window", "600"])
    level_lines.append((next(l for l in out.splitlines() if l.startswith("level_window")), rss))
def med(v): v = sorted(v); return v[len(v) // 2]
f_frame = med([field(l, "median_frame_ms") for l, _ in floor_lines])
f_rss = med([r for _, r in floor_lines])
l_frame = med([field(l, "median_frame_ms") for l, _ in level_lines])
l_p90 = med([field(l, "p90_frame_ms") for l, _ in level_lines])
l_load = med([field(l, "load_ms") for l, _ in level_lines])
l_rss = med([r for _, r in level_lines])
print(level_lines[-1][0])
print(f"level window median_frame_ms={l_frame:.3f} floor={f_frame:.3f} ratio={l_frame / f_frame:.2f} (goal <= 2.0)")
print(f"level window p90_frame_ms={l_p90:.3f} p90/median={l_p90 / l_frame:.2f} (goal <= 1.25)")
print(f"level load_to_first_frame_ms={l_load:.1f} (goal < 100, warm)")
print(f"level peak_rss_kb={l_rss} floor={f_rss} ratio={l_rss / f_rss:.2f} (goal <= 1.5)")
PY
