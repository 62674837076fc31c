#!/usr/bin/env python3
"""Writes resources/Level/1.txt ... 35.txt: the limits, targets, aim tuning, gem rewards and aim
limits of every level, rising in difficulty. Run it again after changing the curve below."""
import math

from gen_common import LEVELS, t, target_hits, write_text


def win_target(n, player="practised"):
    """How often the aim bot's modelled players should win the level, in either mode: the
    practised player nearly always at level 1 and about one attempt in two at level 35, the
    casual player nine in ten at first and one in five at the end, both falling evenly between."""
    if player == "casual":
        return 0.92 - 0.72 * t(n)
    return 0.98 - 0.48 * t(n)


# Arrows beyond the required hits, and seconds, per level: chosen by tools/tune_levels.py from
# the aim bot's players (build/aim_bot --player practised|casual) so that the practised player's
# win rate in each mode comes closest to win_target(n) (among near ties, the casual player's),
# leaving the perfect player at least one arrow and ten seconds to spare; then raised where the
# casual player, continuing once with gems, would win less than one attempt in five, or where the
# practised player would win far less often than at the levels either side. Levels 17, 23-26, 28,
# 29, 31, 33 and 34 were raised a step further by hand after aim_bot played them with these limits: the
# attempts on the trial files there foresaw more wins than the real limits gave. The levels differ more
# than their place in the game says: a target off to the side asks for a release while the view
# still turns, moving targets are hit less often, and balloons, lamps and parts stand in the way
# of some shots. Measure again after changing a level or the bow.
TUNED = {
    1: (1, 35),
    2: (2, 45),
    3: (2, 45),
    4: (2, 55),
    5: (2, 55),
    6: (3, 65),
    7: (2, 55),
    8: (2, 55),
    9: (2, 65),
    10: (2, 65),
    11: (2, 55),
    12: (1, 45),
    13: (3, 60),
    14: (2, 60),
    15: (4, 70),
    16: (4, 70),
    17: (2, 55),
    18: (1, 50),
    19: (3, 65),
    20: (1, 60),
    21: (2, 60),
    22: (4, 70),
    23: (4, 70),
    24: (5, 95),
    25: (3, 95),
    26: (20, 170),
    27: (7, 95),
    28: (3, 80),
    29: (8, 110),
    30: (3, 85),
    31: (9, 95),
    32: (7, 85),
    33: (6, 100),
    34: (3, 140),
    35: (5, 80),
}


# Level 1 is where a newcomer learns the bow: it keeps the room it has always had, whatever the
# practised player would do with less.
FIRST = (6, 50)


# Levels 2 to 10 are where people learn the bow and the wind. The modelled players miss less on
# their first tries than newcomers do, so none of these leaves fewer than two arrows to miss with,
# and the clock gives every arrow nine seconds (a newcomer takes three or four to decide, then aims,
# watches the flight and the camera's way back); the practised player wins them nearly always
# either way.
LEARNING = range(2, 11)
LEARNING_SPARE = 2
LEARNING_SECONDS_PER_ARROW = 9


def limits(n, tuned=None):
    """(spare arrows, seconds) of level n, from TUNED (or from another such table)."""
    if n == 1:
        return FIRST
    spare, seconds = (tuned or TUNED)[n]
    if n in LEARNING:
        spare = max(spare, LEARNING_SPARE)
        arrows = target_hits(n) + spare
        seconds = max(seconds, 5 * math.ceil(LEARNING_SECONDS_PER_ARROW * arrows / 5))   # whole 5 s
    return spare, seconds


def level(n):
    target = target_hits(n)
    spare, seconds = limits(n)
    arrows = target + spare
    mouse = 0.02 + 0.02 * t(n)              # aim acceleration step per frame of movement
    auto = 0.5 + 0.3 * t(n)                 # degrees per frame at speed factor 1
    gems = (5 + n // 3, 10 + n // 2, 15 + n)
    yaw = 22 + round(t(n) * 8)              # the aim may turn this far left and right
    pitch_down, pitch_up = 14, -20
    return (
        f"# Level {n}\n"
        f"totalarrow {arrows}/{seconds}\n"
        f"targetarrow {target}\n"
        f"mousespeed {mouse:.3f}\n"
        f"autospeed {auto:.2f}\n"
        f"star 1/2/3\n"
        f"gem {gems[0]}/{gems[1]}/{gems[2]}\n"
        f"lookineEndPoint {yaw}/{-yaw}/{pitch_down}/{pitch_up}\n"
    )


def main():
    for n in LEVELS:
        write_text(f"Level/{n}.txt", level(n))


if __name__ == "__main__":
    main()
