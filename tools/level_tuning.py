"""The shot and the wind of every level, for make_level_scene.py (the level scene's ShotTuning).

The shot. An arrow is a 1 kg body launched with force x its axis + the wind's offset. Every wind
table starts from (0, 5.6), the lift of an undrifted shot; with no wind at all the shot has no
offset. The reticle traces that undrifted flight step by step and sits where it first touches
something, so it is exact at any distance and needs no tuning; the force only sets how long the
flight lasts. It is chosen so that the flight to the level's target takes `flight_seconds`: 0.9 s
at level 1 growing to 1.1 s at level 35, long enough for the camera's one-second chase to be seen,
and the longer flights of the later levels give the drift of bow patterns 1-3 (a constant
velocity offset) more time to carry the arrow off."""
import math

from gen_common import LEVELS, distance, t


def flight_seconds(n):
    # Level 34's target rests at most 1.8 s between its moves (every 2.5 s, each taking 0.7 s or
    # more): a quicker flight lets an arrow loosed once it has come to rest arrive before it goes.
    if n == 34: return 0.65
    return 0.9 + 0.2 * t(n)


def force(n):
    """The launch impulse for a flight of flight_seconds(n) to the target (the 5.6 lift and
    gravity nearly cancel over that time, so the aim is close to level)."""
    return round(distance(n) / flight_seconds(n), 2)


def retical_distance(n):
    """Where the reticle rests (in units of 5.94 m along the arrow) if the traced flight met
    nothing: at the target's distance."""
    return round(distance(n) / 5.94, 3)


def wind_range(n):
    """km/h. 50 or less is no wind; then one band per 10 km/h, each band moving a pattern-1 arrow
    by 0.3 m/s (0.2 and 0.1 for patterns 2 and 3)."""
    return round(20 + 40 * t(n)), round(70 + 90 * t(n))
