#!/usr/bin/env python3
"""Writes resources/Level/1.txt ... 35.txt: the limits, targets, aim tuning, gem rewards and aim
limits of every level, rising in difficulty. Run it again after changing the curve below."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Level")


# Levels whose targets are moved by their scripts (drop, slide, tumble, bounce, wander, fall).
MOVING = {26, 27, 31, 32, 33, 34, 35}


def level(n):
    t = (n - 1) / 34.0                      # 0 at level 1, 1 at level 35
    target = 3 + round(t * 7)               # scoring hits required: 3 .. 10
    spare = max(2, 6 - round(t * 4))        # arrows beyond the target: 6 .. 2
    arrows = target + spare
    seconds = 20 + target * 10 - round(t * 20)   # 50 s for three hits at first, tighter later
    if n in MOVING:
        # A target that moves asks for patience: the player waits for it, so one spare arrow
        # and 15 s more.
        arrows += 1
        seconds += 15
    mouse = 0.02 + 0.02 * t                 # aim acceleration step per frame of movement
    auto = 0.5 + 0.3 * t                    # degrees per frame at speed factor 1
    gems = (5 + n // 3, 10 + n // 2, 15 + n)
    yaw = 22 + round(t * 8)                 # the aim may turn this far left and right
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
    os.makedirs(ROOT, exist_ok=True)
    for n in range(1, 36):
        with open(os.path.join(ROOT, f"{n}.txt"), "w", newline="\n") as f:
            f.write(level(n))


if __name__ == "__main__":
    main()
