#!/usr/bin/env bash
# Takes the pictures in docs/ from the real game under a virtual display: Home, the map, a level
# aimed, a hit, a miss and the level won dialog, at 16:9 (1280x720) and 20:9 (1280x576).
#   tools/docs_screens.sh [BUILD_DIR]     (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build}/quiverfall
out=$root/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# One arrow: wait for it, raise the aim for 25 upward frames, hold the pitch, turn right 20 frames.
# On level 1 with seed 1 (no wind on this road) that is a centre hit.
shot() {
    printf 'press hitArea\nframes 18\nmove 0 4 25\nmove 0 -4 6\nmove 0 4 5\nmove 4 0 20\n'
}

for size in 1280x720 1280x576; do
    s=$work/$size
    mkdir -p "$s"
    {
        printf 'frames 3\nscreenshot %s/home-%s.png\n' "$out" "$size"
        printf 'tap Play\nwait 0.5\ntap arcade\nuntil "Loading scene \\"Map\\"" 5\nwait 1.5\n'
        printf 'screenshot %s/map-%s.png\n' "$out" "$size"
        printf 'tap Level1\nwait 1\ntap Play\nwait 1\ntap Play\n'
        printf 'until "Loading scene \\"1\\"" 5\nuntil "Level start 1 arrows 9 target 3" 10\nwait 0.5\n'
        shot; printf 'screenshot %s/aimed-%s.png\nrelease\n' "$out" "$size"
        printf 'until "Arrow touched" 3\nwait 0.4\nscreenshot %s/hit-%s.png\nwait 2.5\n' "$out" "$size"
        shot; printf 'release\nuntil "Arrow touched" 3\nwait 2.9\n'
        shot; printf 'release\nuntil "Level 1 won:" 5\nwait 2.5\nscreenshot %s/won-%s.png\nquit\n' "$out" "$size"
    } > "$s/win.txt"
    {
        printf 'until "Level start" 10\nwait 0.5\npress hitArea\nframes 20\nmove 0 -40 30\nrelease\n'
        printf 'until "Arrow touched" 3\nwait 0.9\nscreenshot %s/miss-%s.png\nquit\n' "$out" "$size"
    } > "$s/miss.txt"
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --fixed-dt 0.0166667 --seed 1 --network off --ads fill=0 \
        --window "$size" --prefs "$s/win.sqlite" --script "$s/win.txt" --max-frames 9000 > "$s/win.log" 2>&1 ||
        { tail -20 "$s/win.log"; exit 1; }
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --fixed-dt 0.0166667 --seed 1 --network off --ads fill=0 \
        --window "$size" --prefs "$s/miss.sqlite" --scene 1 --mode arcade --script "$s/miss.txt" --max-frames 3000 \
        > "$s/miss.log" 2>&1 || { tail -20 "$s/miss.log"; exit 1; }
done
ls "$out"
