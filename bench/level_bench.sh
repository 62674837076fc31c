#!/usr/bin/env bash
# Every level (or those listed in QF_LEVELS, e.g. QF_LEVELS="1 27 35") with its moving targets and
# an arrow in flight, beside the machine's floor program in the same virtual X server: level 1's
# headless frame cost, then per level the windowed median and p90 frame time, the time from the
# load request to the level's first frame (warm) and peak memory, with ratios; last the slowest
# load and the busiest level against the goals. Each level's instructions per frame come from
# callgrind over the same first frames of its first flight with one rasteriser thread
# (LP_NUM_THREADS=1): a figure that a busy machine does not move, to tell a change's effect.
#   bench/level_bench.sh [BUILD_DIR]
#   LP_NUM_THREADS=2 bench/level_bench.sh      the timed runs (floor and levels) on two rasteriser threads
#   QF_CALLGRIND=0 ...                          without the instruction counts
#   QF_LEVEL_BIN=/other/bench_level ...         another build's bench (the figures before a change)
# Each level is measured on the desktop OpenGL 3.3 core context and then on the phone's OpenGL ES
# 3.0 (QF_GL=es), a row each (gl=core, gl=es); QF_GL=core or QF_GL=es measures only that one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
floor=${FLOOR_BUILD:-/tmp/floor}
# The floor's sources sit in shared/ beside the checkout (two levels up from a worktree).
floor_src=$root/../shared/bench-baseline
[ -d "$floor_src" ] || floor_src=$root/../../shared/bench-baseline
make -s -C "$floor_src" BUILD="$floor" >/dev/null
bin=${QF_LEVEL_BIN:-$build/bench/bench_level}
[ -x "$bin" ] || { echo "level_bench: $bin not built" >&2; exit 1; }
"$bin" headless 1500
levels=${QF_LEVELS:-$(seq 1 35)}
callgrind=${QF_CALLGRIND:-1}
command -v valgrind >/dev/null || callgrind=0
contexts=${QF_GL:-core es}
QF_CONTEXTS=$contexts xvfb-run -a -s "-screen 0 1280x720x24" env -u QF_GL python3 - "$floor" "$bin" "$callgrind" $levels <<'PY'
import os, subprocess, sys, tempfile
floor, bench, callgrind = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
contexts = os.environ.pop("QF_CONTEXTS").split()
def context_env(gl):
    # The game asks for an OpenGL ES 3.0 context when QF_GL=es, else the desktop core one.
    env = dict(os.environ)
    if gl == "es": env["QF_GL"] = "es"
    return env
CG_FRAMES = 12
levels = [int(a) for a in sys.argv[4:]]
def instructions_per_frame(n, gl):
    # Only the timed frames are instrumented (bench_level callgrind), with one rasteriser thread.
    fd, out = tempfile.mkstemp(prefix="qf-callgrind-")
    os.close(fd)
    env = dict(context_env(gl), LP_NUM_THREADS="1")
    try:
        r = subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no", f"--callgrind-out-file={out}",
                            bench, "callgrind", str(CG_FRAMES), str(n)], env=env, capture_output=True, text=True)
        frames = next((field(l, "frames") for l in r.stdout.splitlines() if l.startswith("level_window")), None)
        total = None
        with open(out) as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    total = float(line.split()[1])
        return total / frames if total and frames else None
    except (OSError, StopIteration, ValueError):
        return None
    finally:
        os.unlink(out)
def measured(cmd, env=None):
    # Peak memory of the child: run it under wait4 to read its own rusage.
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.dup2(w, 1)
        os.close(r)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        os.execve(cmd[0], cmd, env if env is not None else os.environ)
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
def med(v): v = sorted(v); return v[len(v) // 2]
floor_lines = []
for _ in range(3):
    out, rss = measured([floor + "/frames", "600"])
    floor_lines.append((next(l for l in out.splitlines() if l.startswith("baseline")), rss))
f_frame = med([field(l, "median_frame_ms") for l, _ in floor_lines])
f_rss = med([r for _, r in floor_lines])
print(f"floor median_frame_ms={f_frame:.3f} peak_rss_kb={f_rss}")
rows = []
for n in levels:
    # The floor again beside each level: the load of a shared machine drifts during a long run.
    out, _ = measured([floor + "/frames", "300"])
    near = field(next(l for l in out.splitlines() if l.startswith("baseline")), "median_frame_ms")
    for gl in contexts:
        runs = []
        for _ in range(2 if len(levels) > 1 else 3):
            out, rss = measured([bench, "window", "400", str(n)], context_env(gl))
            line = next((l for l in out.splitlines() if l.startswith("level_window")), None)
            if line: runs.append((line, rss))
        # The bench says which context it drew on: a row is only ever the context it names.
        got = next((w.split("=", 1)[1] for w in runs[-1][0].split() if w.startswith("gl=")), "?") if runs else None
        if not runs or got != gl:
            print(f"level {n:2d} gl={gl}: no figures (" + ("the bench did not run" if not runs else f"it drew on gl={got}") + ")")
            continue
        frame = med([field(l, "median_frame_ms") for l, _ in runs])
        p90 = med([field(l, "p90_frame_ms") for l, _ in runs])
        load = med([field(l, "load_ms") for l, _ in runs])
        rss = med([r for _, r in runs])
        draws = field(runs[-1][0], "draw_calls")
        rows.append((n, frame, p90, load, rss, near, gl))
        ipf = instructions_per_frame(n, gl) if callgrind else None
        ipf_text = f" instr_per_frame={ipf / 1e6:.2f}M" if ipf else ""
        print(f"level {n:2d} gl={gl:<4} median_frame_ms={frame:.3f} floor_here={near:.3f} ratio={frame / near:.2f} p90_frame_ms={p90:.3f} "
              f"p90/median={p90 / frame:.2f} load_ms={load:.1f} peak_rss_kb={rss} mem_ratio={rss / f_rss:.2f} draw_calls={draws:.0f}{ipf_text}", flush=True)
for gl in contexts:
    mine = [r for r in rows if r[6] == gl]
    if not mine:
        continue
    busy = max(mine, key=lambda r: r[1] / r[5])
    print(f"busiest level gl={gl}: {busy[0]} median_frame_ms={busy[1]:.3f} floor={busy[5]:.3f} ratio={busy[1] / busy[5]:.2f} (goal <= 2.0) "
          f"p90/median={busy[2] / busy[1]:.2f} (goal <= 1.25)")
    print(f"levels over a goal gl={gl}: " + (" ".join(str(r[0]) for r in mine if r[3] >= 30 or r[1] / r[5] > 2.0 or r[2] / r[1] > 1.25) or "none"))
PY
