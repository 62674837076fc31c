#!/usr/bin/env python3
"""Chooses each level's arrows and seconds from the aim bot's attempts, for the table TUNED in
make_levels.py.

The attempts are played on trial level files that ask for more hits than any level does, with
room to spare (totalarrow 30/240, targetarrow 12), and logged hit by hit:

    build/aim_bot --player practised --runs 30 --hits --resources TRIAL LEVEL... > practised.txt
    build/aim_bot --player casual --runs 20 --hits --resources TRIAL LEVEL... > casual.txt
    build/aim_bot --hits --resources TRIAL > perfect.txt

(TRIAL: a copy of resources/ with those level files; split the runs over processes with
--first-run.) A level is played the same way whatever its limits, so one attempt tells for any
required hits H and limit whether it would have been won: in arcade mode when the H-th hit came
with arrow A or earlier, in time mode when the arrow that made it left before the clock ran out.
Both modes' attempts are pooled for both limits (they differ only in their seeds): the time-mode
attempts tell how long the clock ran before the level start, which places the arcade attempts'
shots on the clock.

For each level the arrows are those whose win rate for the practised player comes closest to
make_levels.win_target(n) (among near ties, the ones closest to the casual player's goal); the
seconds bring the practised player's time-mode win rate toward the same goal and the casual
player's toward what the arrows give them, so the clock binds about as hard as the arrow count
for both. All leave the perfect player at least one arrow and ten
seconds to spare.

Then two floors raise limits where the curve would not hold for people:
- the casual player, continuing once with gems after a loss (3 more arrows, or 30 more seconds
  less what the lost arrow and the dialog take, CONTINUE_LOSS), wins every level at least
  CASUAL_FLOOR of the time;
- the practised player's win rate at no level falls more than SMOOTH below the line through its
  two neighbours' (a level much harder than the ones either side of it is a wall, not a curve).
The floors keep a margin (MARGIN) for the noise of the attempts: a rate from 60 attempts is
known to about +-0.06.

    tools/tune_levels.py --practised P.txt... [--casual C.txt...] [--perfect F.txt...] [--now]

--now also prints the rates the limits in make_levels.py give, for comparison.
"""
import argparse
import collections
import math
import statistics

import make_levels
from gen_common import LEVELS, target_hits

# How far from its best the practised player's win rate may be for the casual player's sake.
SLACK = 0.05

# The floors of the curve (see above), and what they keep in hand for the noise.
CASUAL_FLOOR = 0.20
SMOOTH = 0.15
MARGIN = 0.05
CONTINUE_ARROWS, CONTINUE_SECONDS = 3, 30
CONTINUE_LOSS = 4   # seconds: the arrow under way when the clock ran out, the dialog, the new arrow
MAX_ARROWS, MAX_SECONDS = 30, 240   # the trial files' limits: no rate is known beyond them


def load(paths):
    """level -> list of attempts; an attempt is a list of (arrow, clock seconds used, game seconds)
    per scoring hit."""
    runs = collections.defaultdict(list)
    offsets = collections.defaultdict(list)
    for path in paths:
        for line in open(path):
            p = [x.strip() for x in line.split("|")]
            if p[0] != "hits" or len(p) < 5 or not line.endswith("\n"):
                continue  # not a hit line, or one cut short by a run still writing
            level, mode = int(p[2]), p[3]
            hits = [tuple(float(v) for v in h.split(":")) for h in p[4].split()]
            if mode == "time":
                offsets[level] += [c - s for (_, c, s) in hits]
            runs[level].append((mode, hits))
    out = {}
    for level, attempts in runs.items():
        off = statistics.median(offsets[level]) if offsets[level] else 1.0
        out[level] = [hits if mode == "time" else [(a, math.floor(s + off), s) for (a, _, s) in hits]
                      for mode, hits in attempts]
    return out


def won_arcade(hits, h, arrows):
    return len(hits) >= h and hits[h - 1][0] <= arrows


def won_time(hits, h, seconds):
    # The countdown takes its first second at once: a shot needs a second still on the clock.
    return len(hits) >= h and hits[h - 1][1] <= seconds - 1


def rate(attempts, won, h, limit):
    return sum(won(a, h, limit) for a in attempts) / len(attempts) if attempts else float("nan")


def choose_arrows(practised, casual, h, n, limits):
    """The arrows whose practised win rate comes closest to its goal; among those within SLACK of
    the closest (the rate is known only that well), the ones closest to the casual player's goal."""
    limits = list(limits)
    miss = {x: abs(rate(practised, won_arcade, h, x) - make_levels.win_target(n, "practised")) for x in limits}
    best = min(miss.values())
    near = [x for x in limits if miss[x] <= best + SLACK]
    if not casual:
        return min(near, key=lambda x: (miss[x], x))
    return min(near, key=lambda x: (abs(rate(casual, won_arcade, h, x) - make_levels.win_target(n, "casual")), miss[x], x))


def choose_seconds(practised, casual, h, n, arrows, limits):
    """The seconds that make the clock bind as hard as the arrows do: the practised player's win
    rate in time mode as close to its goal, the casual player's as close to theirs in arcade mode
    with these arrows (a slower player should not lose the clock race far more often than the
    arrow count)."""
    goal_c = rate(casual, won_arcade, h, arrows) if casual else None
    def miss(x):
        m = (rate(practised, won_time, h, x) - make_levels.win_target(n, "practised")) ** 2
        if casual:
            m += (rate(casual, won_time, h, x) - goal_c) ** 2
        return m
    return min(limits, key=lambda x: (miss(x), x))


def casual_rates(casual, h, arrows, seconds):
    """The casual player's win rates in arcade and time mode with one continue."""
    return (rate(casual, won_arcade, h, arrows + CONTINUE_ARROWS),
            rate(casual, won_time, h, seconds + CONTINUE_SECONDS - CONTINUE_LOSS))


def raise_to_floors(practised, casual, table):
    """Raises the limits in table (level -> [arrows, seconds]) until both floors hold, with the
    margin, wherever the trial files' limits leave room."""
    levels = sorted(table)
    def p_rates(n):
        h = target_hits(n)
        return rate(practised[n], won_arcade, h, table[n][0]), rate(practised[n], won_time, h, table[n][1])
    changed = True
    while changed:
        changed = False
        for n in levels:
            h = target_hits(n)
            if not casual.get(n):
                continue
            ca, ct = casual_rates(casual[n], h, *table[n])
            if ca < CASUAL_FLOOR + MARGIN and table[n][0] + CONTINUE_ARROWS < MAX_ARROWS:
                table[n][0] += 1
                changed = True
            if ct < CASUAL_FLOOR + MARGIN and table[n][1] + CONTINUE_SECONDS < MAX_SECONDS:
                table[n][1] += 5
                changed = True
        for n in levels:
            if n - 1 not in table or n + 1 not in table:
                continue
            here, before, after = p_rates(n), p_rates(n - 1), p_rates(n + 1)
            for mode, step, top in ((0, 1, MAX_ARROWS), (1, 5, MAX_SECONDS)):
                line = (before[mode] + after[mode]) / 2
                if here[mode] < line - SMOOTH + MARGIN and table[n][mode] + step <= top:
                    table[n][mode] += step
                    changed = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--practised", nargs="+", required=True)
    ap.add_argument("--casual", nargs="*", default=[])
    ap.add_argument("--perfect", nargs="*", default=[])
    ap.add_argument("--now", action="store_true")
    args = ap.parse_args()
    practised, casual, perfect = load(args.practised), load(args.casual), load(args.perfect)
    if args.now:
        print("now: level | arrows | seconds | practised arcade/time | casual+1 arcade/time")
        for n in LEVELS:
            if n not in practised:
                continue
            h = target_hits(n)
            spare, seconds = make_levels.limits(n)
            pa, pt = rate(practised[n], won_arcade, h, h + spare), rate(practised[n], won_time, h, seconds)
            ca, ct = casual_rates(casual.get(n, []), h, h + spare, seconds)
            print(f"now: {n:5d} | {h + spare:6d} | {seconds:7d} | {pa:9.2f} / {pt:4.2f}      | {ca:8.2f} / {ct:4.2f}")
        print()
    chosen = {}
    for n in LEVELS:
        h = target_hits(n)
        if n not in practised:
            continue
        best = perfect.get(n, [])
        need_a = max((a[h - 1][0] for a in best if len(a) >= h), default=h)
        need_s = max((a[h - 1][1] for a in best if len(a) >= h), default=0)
        arrows = choose_arrows(practised[n], casual.get(n, []), h, n, range(max(h, int(need_a) + 1), MAX_ARROWS + 1))
        seconds = choose_seconds(practised[n], casual.get(n, []), h, n, arrows,
                                 range(max(30, int(need_s) + 15) // 5 * 5, MAX_SECONDS + 1, 5))
        # What the game makes of these (level 1 keeps its own, the learning levels their room).
        spare, seconds = make_levels.limits(n, {n: (arrows - h, seconds)})
        chosen[n] = [h + spare, seconds]
    first = {n: tuple(v) for n, v in chosen.items()}
    raise_to_floors(practised, casual, chosen)
    print("level | hits | arrows | seconds | goal | practised arcade/time | casual+1 arcade/time | raised from")
    for n, (arrows, seconds) in chosen.items():
        h = target_hits(n)
        pa, pt = rate(practised[n], won_arcade, h, arrows), rate(practised[n], won_time, h, seconds)
        ca, ct = casual_rates(casual.get(n, []), h, arrows, seconds)
        was = "" if first[n] == (arrows, seconds) else f"{first[n][0]}/{first[n][1]}"
        print(f"{n:5d} | {h:4d} | {arrows:6d} | {seconds:7d} | {make_levels.win_target(n):4.2f} | {pa:9.2f} / {pt:4.2f}      | "
              f"{ca:8.2f} / {ct:4.2f}       | {was}")
    print("\nTUNED = {")
    for n, (arrows, seconds) in chosen.items():
        if n != 1:
            print(f"    {n}: ({arrows - target_hits(n)}, {seconds}),")
    print("}")

if __name__ == "__main__":
    main()
