#!/usr/bin/env bash
# The long soak: tools/soak.sh MINUTES [soak options...]. Plays one game for MINUTES of wall time
# (tools/Soak.h says how) under AddressSanitizer and UBSan when build-asan/ has the soak program
# (cmake --preset asan && cmake --build build-asan --target soak), else the Release build's.
# The last line is the soak's summary; the status is 1 when anything went wrong, a sanitizer report
# included.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-20}
shift || true
bin=$root/build/soak
[ -x "$root/build-asan/soak" ] && bin=$root/build-asan/soak
[ -x "$bin" ] || { echo "soak.sh: $bin is not built (./scripts/build.sh)" >&2; exit 2; }
log=$(mktemp /tmp/qf-soak.XXXXXX)
# Leaks are looked for at the end; what the display and sound libraries leave is theirs.
supp=$root/tests/sanitizers/lsan.supp
lsan=""
[ -f "$supp" ] && lsan="suppressions=$supp"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} LSAN_OPTIONS=${LSAN_OPTIONS:-$lsan} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  "$bin" --minutes "$minutes" "$@" 2> >(tee "$log" >&2)
status=$?
sleep 0.2
reports=$(grep -cE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log" || true)
echo "soak.sh | status $status | sanitizer reports $reports | stderr $log"
[ "$status" -eq 0 ] && [ "$reports" -eq 0 ]
