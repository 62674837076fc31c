#!/usr/bin/env bash
# ./test.sh --proof: the long forms of the attacks, then one table of what they found.
#   fuzzing     fuzz/run.sh TARGET SECONDS for each target (QF_PROOF_FUZZ_SECONDS, 300)
#   soak        tools/soak.sh MINUTES (QF_PROOF_SOAK_MINUTES, 20), under ASan when build-asan has it
#   kills       each road killed at every store sync, and QF_PROOF_KILLS (100) kills at random
#               moments spread over the roads
#   feed faults the feed fault scenarios, the worst frame's network time
# Columns: attack | cases | crashes | hangs | sanitizer reports | data lost | worst frame.
# The status is 1 when any row found something.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_seconds=${QF_PROOF_FUZZ_SECONDS:-300}
soak_minutes=${QF_PROOF_SOAK_MINUTES:-20}
kills=${QF_PROOF_KILLS:-100}
out=$(mktemp -d /tmp/qf-proof.XXXXXX)
"$root/scripts/deps.sh" >/dev/null
"$root/scripts/build.sh" >"$out/build.log" 2>&1 || { echo "proof: the build failed ($out/build.log)" >&2; exit 2; }
rows=()
bad=0
row() { rows+=("$(printf '| %s | %s | %s | %s | %s | %s | %s |' "$@")"); }
count() { grep -cE "$1" "$2" 2>/dev/null || true; }
sanitizer='ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer'
start=$(date +%s)

# Fuzzing: one row per target.
if [ -x "$root/fuzz/run.sh" ]; then
  targets=$("$root/fuzz/run.sh" --list 2>/dev/null || true)
  [ -n "$targets" ] || targets=$(ls -d "$root"/fuzz/corpus/*/ 2>/dev/null | xargs -rn1 basename)
  for t in $targets; do
    log="$out/fuzz-$t.log"
    "$root/fuzz/run.sh" "$t" "$fuzz_seconds" >"$log" 2>&1
    status=$?
    runs=$(grep -oE 'Done [0-9]+ runs|#[0-9]+[[:space:]]+DONE' "$log" | grep -oE '[0-9]+' | tail -1)
    crashes=$(count 'deadly signal|Test unit written to .*crash-|ERROR: AddressSanitizer' "$log")
    hangs=$(count 'ALARM: working on the last Unit|libFuzzer: timeout' "$log")
    reports=$(count "$sanitizer" "$log")
    row "fuzz $t, ${fuzz_seconds} s" "${runs:-?}" "$crashes" "$hangs" "$reports" "-" "-"
    [ "$status" -eq 0 ] && [ "$crashes$hangs$reports" = "000" ] || bad=1
  done
else
  row "fuzz" "not run (no fuzz/run.sh)" "-" "-" "-" "-" "-"
fi

# The soak.
log="$out/soak.log"
"$root/tools/soak.sh" "$soak_minutes" >"$log" 2>&1
status=$?
summary=$(grep '^soak |' "$log" | tail -1)
attempts=$(sed -nE 's/.*attempts ([0-9]+).*/\1/p' <<<"$summary")
stuck=$(sed -nE 's/.*stuck ([0-9]+).*/\1/p' <<<"$summary")
worst=$(sed -nE 's/.*worst frame ([0-9.]+) ms.*/\1/p' <<<"$summary")
reports=$(sed -nE 's/.*sanitizer reports ([0-9]+).*/\1/p' "$log" | tail -1)
crashed=0
[ -n "$summary" ] || crashed=1
where=build; [ -x "$root/build-asan/soak" ] && where=ASan
row "soak, ${soak_minutes} min ($where)" "${attempts:-0} attempts" "$crashed" "${stuck:-?}" "${reports:-?}" "-" "${worst:-?} ms"
[ "$status" -eq 0 ] || bad=1

# Kills: at every sync of each road, then at random moments.
per_road=$(( (kills + 3) / 4 ))
log="$out/kills.log"
(cd "$root/build" && QF_RANDOM_KILLS=$per_road ./tests/test_app --gtest_filter='Roads/RoadKills.*' >"$log" 2>&1)
status=$?
for kind in "at every sync" "at random moments"; do
  n=$(grep "^\[ kills \] .* $kind |" "$log" | awk -F'|' '{s += $2} END {print s + 0}')
  lost=$(grep "^\[ kills \] .* $kind |" "$log" | awk -F'|' '{s += $3} END {print s + 0}')
  row "kills $kind (4 roads)" "$n" "-" "-" "-" "$lost" "-"
done
[ "$status" -eq 0 ] || bad=1

# Feed faults.
log="$out/feeds.log"
(cd "$root/build" && xvfb-run -a -s "-screen 0 1280x720x24" ./tests/test_game \
   --gtest_filter='Cases/FeedsFailure.*:Cases/FeedsBadPicture.*:Feeds.AServerAndANetworkThatFlip*' >"$log" 2>&1)
status=$?
cases=$(count '^\[ RUN      \]' "$log")
failed=$(( cases - $(count '^\[       OK \]' "$log") ))
worst=$(sed -nE 's/^\[ network frame \] worst ([0-9.]+) ms/\1/p' "$log" | sort -g | tail -1)
row "feed faults" "$cases" "$failed failed" "-" "-" "-" "${worst:-?} ms (network)"
[ "$status" -eq 0 ] || bad=1

minutes=$(( ($(date +%s) - start + 59) / 60 ))
echo
echo "| attack | cases | crashes | hangs | sanitizer reports | data lost | worst frame |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "proof: ${minutes} min; logs in $out"
exit "$bad"
