#!/usr/bin/env bash
# Checks that includes point one way: app/ -> game folders -> platform/ -> engine/.
# A game folder never includes app/ (the app hands the command line in when it installs the
# game); platform/ includes neither app/ nor a game folder; engine/ includes none of them.
# Prints every include that breaks this and exits 1; exits 0 when there is none.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

game="gameplay practice progression dialogs audio services online"
bad=0

# forbid FOLDER... -- INCLUDED...: no source under FOLDER includes a header under INCLUDED.
forbid() {
    local from=() to=() seen=0 d
    for d in "$@"; do
        if [ "$d" = "--" ]; then seen=1; elif [ $seen = 0 ]; then from+=("$d"); else to+=("$d"); fi
    done
    local alt
    alt=$(IFS='|'; echo "${to[*]}")
    for d in "${from[@]}"; do
        [ -d "$d" ] || continue
        local hits
        hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](${alt})/" "$d" \
                   --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl')
        if [ -n "$hits" ]; then
            echo "$d/ must not include any of: $(printf '%s/ ' "${to[@]}")"
            echo "$hits" | sed 's/^/  /'
            bad=1
        fi
    done
}

# shellcheck disable=SC2086
forbid $game -- app
# shellcheck disable=SC2086
forbid platform -- app $game
# shellcheck disable=SC2086
forbid engine -- app platform $game tools tests

if [ $bad = 0 ]; then echo "Includes point one way: app/ -> game folders -> platform/ -> engine/"; fi
exit $bad
