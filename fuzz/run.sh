#!/usr/bin/env bash
# Runs the fuzz targets over their committed seed corpus (fuzz/corpus/TARGET/).
#   fuzz/run.sh TARGET SECONDS   fuzz one target for that long; new inputs go to
#                                build-fuzz/corpus/TARGET/, a crash or hang to build-fuzz/crashes/TARGET/
#   fuzz/run.sh --check          every target for a fixed number of runs (what ./test.sh does)
#   fuzz/run.sh --list           the targets' names, one a line
# A crash, a hang (over 10 s for one input) or a sanitizer report fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${QF_FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(level_file level_info map_labels feeds scene script command_line prefs image)
# Runs of the check: a few seconds each on a small machine (the store syncs its file to disk).
declare -A check_runs=([prefs]=2000 [scene]=500)
default_runs=20000

usage() { echo "usage: fuzz/run.sh TARGET SECONDS | fuzz/run.sh --check | fuzz/run.sh --list   (targets: ${targets[*]})" >&2; exit 2; }

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi

"$here/build.sh" >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
common=(-timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=0)

run_one() {  # TARGET, libFuzzer options...
  local t=$1; shift
  local out="$build/crashes/$t"
  mkdir -p "$out"
  "$build/fuzz_$t" "${common[@]}" -artifact_prefix="$out/" "$@"
}

if [ "${1:-}" = "--check" ]; then
  failed=()
  for t in "${targets[@]}"; do
    runs=${check_runs[$t]:-$default_runs}
    log="$build/check-$t.log"
    # Seeded, over a copy of the corpus so the committed one stays as it is.
    scratch=$(mktemp -d)
    if run_one "$t" -seed=1 -runs="$runs" "$scratch" "$here/corpus/$t" >"$log" 2>&1; then
      echo "fuzz $t: $runs runs, clean"
    else
      echo "fuzz $t: FAILED (see $log)"; tail -n 30 "$log"; failed+=("$t")
    fi
    rm -rf "$scratch"
  done
  if [ ${#failed[@]} -eq 0 ]; then echo "fuzz: all ${#targets[@]} targets clean"; else echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"; fi
  [ ${#failed[@]} -eq 0 ]
  exit
fi

[ $# -eq 2 ] || usage
t=$1 seconds=$2
[[ " ${targets[*]} " == *" $t "* ]] || usage
mkdir -p "$build/corpus/$t"
run_one "$t" -max_total_time="$seconds" "$build/corpus/$t" "$here/corpus/$t"
