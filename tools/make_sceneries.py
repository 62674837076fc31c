#!/usr/bin/env python3
"""Writes the scenery of every level, resources/Levels/level_1.json ... level_35.json.

Nine places, a few levels each, told apart at a glance by ground, sky and props: meadow, forest,
lake shore, desert, snow, orchard in autumn, night with lamps, castle yard and canyon. Within a
place the levels differ by their layout (level_layouts.py: the target's side, what it stands on,
where the path runs, what lies by the line of fire), by the target's distance, by the props (a
seeded scatter) and by mirroring. Each scenery brings its own sun and sky (the level scene has none) and is closed by
"border" triggers all round, so every arrow ends in a contact.

The targets move away through the game: level 1's stands 20 m out, level 35's 46 m. The aim may
turn 22..30 degrees left and right and 12 up, so every target stands well inside those limits.

    tools/make_sceneries.py [--without-main]

The levels with scripted targets carry the "Main" component; --without-main leaves it out (their
targets then stand still), for trying a scenery's layout on its own."""
import math
import random
import sys

from gen_common import distance, mesh, obj, target_hits, write_json
from scenery_parts import RINGS, border, dim, enclosure, facing, sun, target, target_face, tree
import level_layouts

WITH_MAIN = False


def target_scale(d):
    """Far targets are drawn a little bigger, so they stay easy to see while getting smaller on
    screen: level 35's appears at two thirds of level 1's size."""
    return round(1 + 0.45 * (d - 20) / 26, 3)


# ---------------------------------------------------------------- props
def pine(name, pos, h, crown="#24532C", trunk="#4A2F1B", snow=None):
    parts = [obj("trunk", pos=[0, h * 0.15, 0], components=[mesh("cylinder", trunk, radius=0.16, height=h * 0.3, segments=6)]),
             obj("crown", pos=[0, h * 0.55, 0], components=[mesh("cone", crown, radius=h * 0.22, height=h * 0.8, segments=8)])]
    if snow:
        parts.append(obj("snowCap", pos=[0, h * 0.8, 0], components=[mesh("cone", snow, radius=h * 0.12, height=h * 0.34, segments=8)]))
        parts.append(obj("snowSkirt", pos=[0, h * 0.32, 0], components=[mesh("cone", snow, radius=h * 0.235, height=h * 0.12, segments=8)]))
    return obj(name, pos=pos, children=parts)


def round_tree(name, pos, h, crown, trunk="#5B3A21", fruit=None):
    parts = [obj("trunk", pos=[0, h * 0.25, 0], components=[mesh("cylinder", trunk, radius=0.15, height=h * 0.5, segments=6)]),
             obj("crown", pos=[0, h * 0.68, 0], scale=[1, 0.85, 1], components=[mesh("sphere", crown, radius=h * 0.32, segments=10)])]
    if fruit:
        for i, (fx, fy, fz) in enumerate([(0.7, 0.55, -0.6), (-0.65, 0.7, -0.55), (0.1, 0.45, -0.9)]):
            parts.append(obj(f"fruit{i}", pos=[fx * h * 0.32, h * 0.68 + (fy - 0.6) * h * 0.32, fz * h * 0.32],
                             components=[mesh("sphere", fruit, radius=0.13, segments=6)]))
    return obj(name, pos=pos, children=parts)


def bush(name, pos, s, colour):
    return obj(name, pos=[pos[0], 0.45 * s, pos[2]], scale=[1.4 * s, 1.0 * s, 1.2 * s],
               components=[mesh("sphere", colour, radius=0.7, segments=10)])


def rock(name, pos, s, colour, flat=0.6):
    return obj(name, pos=[pos[0], 0.25 * s, pos[2]], scale=[s * 1.3, s * flat, s], euler=[0, pos[0] * 37 % 360, 0],
               components=[mesh("sphere", colour, radius=0.8, segments=7)])


def hill(name, pos, scale, colour):
    return obj(name, pos=pos, scale=scale, components=[
        mesh("sphere", colour, radius=1.0, segments=18, castShadows=False, receiveShadows=False)])


def ground(colour, size=300, z=60):
    return obj("Ground", pos=[0, 0, z], components=[mesh("plane", colour, size=[size, 1, size], castShadows=False, segments=40)])


def lane(colour, d, width=4, tx=0.0):
    """The beaten path from the archer to the target."""
    length = math.hypot(d, tx) - 1
    return obj("Lane", pos=[tx / 2, 0.01, d / 2], euler=[0, facing(tx, d), 0],
               components=[mesh("plane", colour, size=[width, 1, length], castShadows=False)])


def fence(name, z0, z1, x, colour="#8A6A45"):
    parts = []
    n = max(2, int((z1 - z0) / 3) + 1)
    for i in range(n):
        z = z0 + (z1 - z0) * i / (n - 1)
        parts.append(obj(f"post{i}", pos=[0, 0.55, z - z0], components=[mesh("box", colour, size=[0.12, 1.1, 0.12])]))
    rail_len = z1 - z0
    parts.append(obj("rail1", pos=[0, 0.8, rail_len / 2], components=[mesh("box", colour, size=[0.06, 0.1, rail_len])]))
    parts.append(obj("rail2", pos=[0, 0.45, rail_len / 2], components=[mesh("box", colour, size=[0.06, 0.1, rail_len])]))
    return obj(name, pos=[x, 0, z0], children=parts)


def cactus(name, pos, h):
    c = "#4E8A3E"
    parts = [obj("stem", pos=[0, h / 2, 0], components=[mesh("cylinder", c, radius=0.22, height=h, segments=8)]),
             obj("top", pos=[0, h, 0], components=[mesh("sphere", c, radius=0.22, segments=8)]),
             obj("armL", pos=[-0.42, h * 0.55, 0], components=[mesh("cylinder", c, radius=0.14, height=h * 0.35, segments=6)]),
             obj("armLFoot", pos=[-0.26, h * 0.4, 0], euler=[0, 0, 90], components=[mesh("cylinder", c, radius=0.13, height=0.36, segments=6)]),
             obj("armR", pos=[0.4, h * 0.68, 0], components=[mesh("cylinder", c, radius=0.13, height=h * 0.28, segments=6)]),
             obj("armRFoot", pos=[0.25, h * 0.55, 0], euler=[0, 0, 90], components=[mesh("cylinder", c, radius=0.12, height=0.32, segments=6)])]
    return obj(name, pos=pos, euler=[0, (pos[0] * 53 + pos[2] * 17) % 360, 0], children=parts)


def lamp(name, pos, h=3.2, bulb="#FFE9A8", facing_left=False):
    return obj(name, pos=pos, euler=[0, 180, 0] if facing_left else None, children=[
        obj("post", pos=[0, h / 2, 0], components=[mesh("cylinder", "#2B2B33", radius=0.07, height=h, segments=6)]),
        obj("arm", pos=[0.25, h - 0.05, 0], components=[mesh("box", "#2B2B33", size=[0.55, 0.06, 0.06])]),
        obj("bulb", pos=[0.48, h - 0.25, 0], components=[mesh("sphere", bulb, radius=0.2, segments=10, emission=bulb, castShadows=False)]),
        obj("pool", pos=[0.48, 0.02, 0], euler=[90, 0, 0], components=[
            mesh("disc", "#5A5230", radius=1.6, segments=16, castShadows=False)]),
    ])


def tower(name, pos, r, h, stone="#8F8A80", roof="#7A2E2A"):
    return obj(name, pos=pos, children=[
        obj("body", pos=[0, h / 2, 0], components=[mesh("cylinder", stone, radius=r, height=h, segments=12)]),
        obj("roof", pos=[0, h + r * 0.9, 0], components=[mesh("cone", roof, radius=r * 1.2, height=r * 1.8, segments=12)]),
    ])


def wall(name, pos, length, h, stone="#9A948A", axis="x", border_too=True):
    """A stone wall with battlements; it also stops arrows (a border)."""
    size = [length, h, 1.2] if axis == "x" else [1.2, h, length]
    parts = []
    n = int(length / 2.2)
    for i in range(n):
        off = -length / 2 + 1.1 + i * 2.2
        p = [off, h + 0.35, 0] if axis == "x" else [0, h + 0.35, off]
        parts.append(obj(f"merlon{i}", pos=p, components=[mesh("box", stone, size=[1.0, 0.7, 1.2] if axis == "x" else [1.2, 0.7, 1.0])]))
    comps = [mesh("box", stone, size=size)]
    body = obj("body", pos=[0, h / 2, 0], components=comps)
    if border_too:
        body = border("body", [0, h / 2, 0], size, visible=mesh("box", stone, size=size))
    return obj(name, pos=pos, children=[body] + parts)


def banner(name, pos, colour):
    return obj(name, pos=pos, children=[
        obj("pole", pos=[0, 2.5, 0], components=[mesh("cylinder", "#3A2A1A", radius=0.05, height=5, segments=6)]),
        obj("cloth", pos=[0.55, 4.3, 0], components=[mesh("box", colour, size=[1.0, 1.3, 0.03])]),
    ])


def snowman(name, pos):
    w = "#F4F8FC"
    return obj(name, pos=pos, children=[
        obj("base", pos=[0, 0.5, 0], components=[mesh("sphere", w, radius=0.55, segments=10)]),
        obj("body", pos=[0, 1.25, 0], components=[mesh("sphere", w, radius=0.4, segments=10)]),
        obj("head", pos=[0, 1.85, 0], components=[mesh("sphere", w, radius=0.28, segments=10)]),
        obj("nose", pos=[0, 1.85, -0.32], euler=[-90, 0, 0], components=[mesh("cone", "#F08A24", radius=0.06, height=0.25, segments=6)]),
        obj("hat", pos=[0, 2.18, 0], components=[mesh("cylinder", "#222222", radius=0.2, height=0.32, segments=8)]),
    ])


def crate(name, pos, s=0.8):
    return obj(name, pos=[pos[0], s / 2, pos[2]], euler=[0, (pos[0] * 31) % 90, 0], components=[mesh("box", "#A87C4F", size=[s, s, s])])


def pumpkin(name, pos, s=0.35):
    return obj(name, pos=[pos[0], s * 0.8, pos[2]], scale=[1.25, 0.85, 1.25], components=[mesh("sphere", "#E07A1F", radius=s, segments=8)])


def bale(name, pos):
    return obj(name, pos=[pos[0], 0.45, pos[2]], euler=[0, 0, 90], components=[mesh("cylinder", "#E0C068", radius=0.55, height=1.2, segments=14)])


# ---------------------------------------------------------------- scatter
class Layout:
    """Where props may go: not in front of the archer, not between the archer and the target and
    not around the target (the camera flies in there after a hit)."""

    def __init__(self, n, d, tx, mirror, lane_x=None, kept=()):
        self.rng = random.Random(1000 + n)
        self.d, self.tx, self.mirror = d, tx, mirror
        self.lane_x = tx if lane_x is None else lane_x
        self.kept = list(kept)   # (x, z, radius) the level's layout uses, (None, z, half) a band across
        self.count = 0

    def free(self, x, z, clear):
        if z < 5 and abs(x) < 6: return False
        if z < self.d + 4:
            for end, room in ((self.tx, 2.5), (self.lane_x, 1.5)):
                if abs(x - end * max(z, 0) / self.d) < clear + room: return False
        for kx, kz, r in self.kept:
            if kx is None:
                if abs(z - kz) < r + clear: return False
            elif math.hypot(x - kx, z - kz) < r + clear: return False
        return True

    def spots(self, k, xr, zr, clear=1.5, tries=60):
        out = []
        for _ in range(k):
            for _ in range(tries):
                x = self.rng.uniform(*xr) * (-1 if self.rng.random() < 0.5 else 1)
                z = self.rng.uniform(*zr)
                if self.free(x, z, clear):
                    out.append((round(x, 2), round(z, 2)))
                    break
        return out

    def side(self, x):
        return -x if self.mirror else x


# ---------------------------------------------------------------- targets
def standing_target(d, tx, ty, place):
    wood = place.get("wood", "#6D4C2F")
    s = target_scale(d)
    # The easel's legs reach the ground from a centre 2 m up; higher targets stand on a base.
    stand = target("TargetStand", [tx, ty, d], euler=[0, facing(tx, d), 0], scale=s if s != 1 else None,
                   wood=wood, boss_colour=place.get("boss", "#D9B36C"), glow=place.get("glow", 0.0))
    return [stand]



# ---------------------------------------------------------------- levels with moving and special targets
def clip(tracks, length, wrap="loop"):
    """A looping animation played from the start (the arrow stops it during a hit)."""
    return {"type": "Animation", "playAutomatically": True, "clip": "move", "clips": [
        {"name": "move", "wrap": wrap, "interpolation": "smooth", "length": length, "tracks": tracks}]}


def there_and_back(prop, a, b, t):
    return {"property": prop, "keys": [[0, a], [t / 2, b], [t, a]]}


def main_component(**fields):
    c = {"type": "Main"}
    c.update(fields)
    return c


def box_hull(sx, sy, sz):
    """The eight corners of a box, for a convex mesh collider."""
    return [[x * sx / 2, y * sy / 2, z * sz / 2] for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]


def animated_target(n, d, tx, ty, place):
    """Levels 8, 9, 10, 13, 16, 20: the moving root carries the stand (root -> stand -> ring), so a
    stuck arrow moves with it."""
    s = target_scale(d)
    face = target("TargetStand", [0, 0, 0], scale=s, legs=False, boss_colour=place.get("boss", "#D9B36C"),
                  glow=place.get("glow", 0.0))
    yaw = facing(tx, d)
    if n in (8, 9, 10):   # on a raft: drifting, turning, bobbing across
        stand = target("TargetStand", [0, 1.9, 0], scale=s, wood="#6D4C2F")
        raft_ = obj("Raft", pos=[0, 0.1, 0.3], children=[
            obj(f"plank{i}", pos=[-1.2 + 0.6 * i, 0, 0], components=[mesh("box", "#9B7650", size=[0.55, 0.18, 2.6])]) for i in range(5)])
        if n == 8:
            tracks, t = [there_and_back("position", [tx - 3, 0, d], [tx + 3, 0.15, d], 6)], 6
        elif n == 9:
            tracks, t = [there_and_back("euler", [0, yaw - 30, 0], [0, yaw + 30, 0], 4),
                         there_and_back("position", [tx, 0, d], [tx, 0.2, d], 4)], 4
        else:
            tracks, t = [there_and_back("position", [tx - 4.5, 0, d], [tx + 4.5, 0.25, d], 4)], 4
        return [obj("target", pos=[tx, 0, d], euler=[0, yaw, 0], children=[stand, raft_], components=[clip(tracks, t)])]
    if n == 13:   # sliding along a rail between two posts
        rail = obj("Rail", pos=[tx, ty + 1.25 * s, d + 0.3], children=[
            obj("bar", components=[mesh("box", "#6D4C2F", size=[11, 0.12, 0.12])]),
            obj("postL", pos=[-5.5, -(ty + 1.25 * s) / 2, 0], components=[mesh("box", "#6D4C2F", size=[0.16, ty + 1.25 * s, 0.16])]),
            obj("postR", pos=[5.5, -(ty + 1.25 * s) / 2, 0], components=[mesh("box", "#6D4C2F", size=[0.16, ty + 1.25 * s, 0.16])])])
        return [rail, obj("target", pos=[tx, ty, d], children=[face], components=[
            clip([there_and_back("position", [tx - 4, ty, d], [tx + 4, ty, d], 5)], 5)])]
    if n == 16:   # a pendulum hanging from a gallows; child 1 (the ropes) hides while the camera looks in
        top = ty + 3.2
        ropes = obj("ropes", children=[
            obj(f"rope{i}", pos=[x, -1.1, 0], components=[mesh("cylinder", "#7A6A50", radius=0.025, height=2.2, segments=4)])
            for i, x in enumerate((-0.5, 0.5))])
        hung = target("TargetStand", [0, -3.2 + 0.0, 0], scale=s, legs=False)
        frame = obj("Gallows", pos=[tx, 0, d + 0.2], children=[
            obj("beam", pos=[0, top, 0], components=[mesh("box", "#5C3F26", size=[4.2, 0.2, 0.2])]),
            obj("postL", pos=[-2, top / 2, 0], components=[mesh("box", "#5C3F26", size=[0.2, top, 0.2])]),
            obj("postR", pos=[2, top / 2, 0], components=[mesh("box", "#5C3F26", size=[0.2, top, 0.2])])])
        return [frame, obj("Target", pos=[tx, top, d], children=[hung, ropes], components=[
            clip([there_and_back("euler", [0, 0, -22], [0, 0, 22], 3)], 3)])]
    if n == 20:   # rising and sinking behind a hedge
        hedge = obj("Hedge", pos=[tx, 0.6, d - 0.8], scale=[4, 1.2, 0.8], components=[mesh("box", "#6B7F2E", size=[1, 1, 1])])
        return [hedge, obj("target", pos=[tx, ty, d], euler=[0, yaw, 0], children=[face], components=[
            clip([there_and_back("position", [tx, ty, d], [tx, ty + 2.6, d], 4)], 4)])]
    raise ValueError(n)


def lamp_targets(d):
    """Level 21: lamps that burst. "Mesh5" lanterns hang on posts along the lane; "Mesh4" globes sit
    on the posts' tops (the post's collider is their parent's)."""
    out = []
    for i, z in enumerate((12, 18, 24, 30)):
        for side in (-1, 1):
            x = side * 3.4
            k = 2 * i + (side > 0)
            if k % 2 == 0:
                glass = obj("glass", components=[
                    mesh("box", "#FFE9A8", size=[0.34, 0.46, 0.34], emission="#C8A860", castShadows=False),
                    {"type": "MeshCollider", "convex": True, "vertices": box_hull(0.34, 0.46, 0.34)}],
                    children=[obj("light", pos=[0, 0.3, 0], components=[mesh("cone", "#2B2B33", radius=0.26, height=0.16, segments=6)]),
                              obj("flame", pos=[0, -0.05, 0], components=[mesh("sphere", "#FFB040", radius=0.08, segments=6, unlit=True)])])
                lantern = obj("Mesh5", tag="target", pos=[x - side * 0.45, 2.75, z], children=[glass], components=[
                    {"type": "MeshCollider", "isTrigger": True, "convex": True, "vertices": box_hull(0.5, 0.62, 0.5)}])
                post = obj(f"lanternPost{i}", pos=[x, 0, z], children=[
                    obj("post", pos=[0, 1.6, 0], components=[mesh("cylinder", "#2B2B33", radius=0.07, height=3.2, segments=6)]),
                    obj("arm", pos=[-side * 0.25, 3.15, 0], components=[mesh("box", "#2B2B33", size=[0.55, 0.06, 0.06])])])
                out += [post, lantern]
            else:
                globe = obj("Mesh4", tag="target", pos=[0, 1.7, 0], components=[
                    mesh("sphere", "#FFF1C0", radius=0.26, segments=10, emission="#D8C070", castShadows=False),
                    {"type": "MeshCollider", "isTrigger": True, "convex": True, "vertices": box_hull(0.56, 0.56, 0.56)}],
                    children=[obj("light", pos=[0, 0.3, 0], components=[mesh("cone", "#2B2B33", radius=0.2, height=0.12, segments=6)]),
                              obj("filament", components=[mesh("sphere", "#FFB040", radius=0.06, segments=6, unlit=True)])])
                column = obj(f"globePost{i}", pos=[x, 1.35, z], children=[globe], components=[
                    mesh("cylinder", "#3A3A44", radius=0.09, height=2.7, segments=6),
                    {"type": "MeshCollider", "vertices": box_hull(0.18, 2.7, 0.18), "convex": True}])
                out.append(column)
    return out


def disc_hull(radius, z0, z1, sides=16):
    """The corners of a flat cylinder round the local Z axis from z0 to z1 (a convex mesh collider
    that covers a disc of `radius`)."""
    r = radius / math.cos(math.pi / sides)
    return [[round(r * math.cos(2 * math.pi * k / sides), 4), round(r * math.sin(2 * math.pi * k / sides), 4), z]
            for z in (z0, z1) for k in range(sides)]


def parts_face(boss_colour, glow):
    """A target face whose every part goes with the hit: each ring draws its own face and scores
    through a convex mesh collider (the hit switches off a part's mesh and its mesh collider, so a
    target that has flown apart has no ring left to score), and the straw boss is its own miss
    volume behind the rings. Drawn and hit like target_face."""
    rings = []
    inner = 0.0
    for i, (rname, radius, colour) in enumerate(RINGS):
        face_z = -0.0965 - 0.0005 * i
        trigger_z = -0.02 * (len(RINGS) - 1 - i) - 0.005
        shape = mesh("disc", colour, radius=radius, segments=48) if inner == 0 else \
            mesh("ring", colour, radius=radius, innerRadius=inner, segments=48)
        if glow: shape["emission"] = dim(colour, glow)
        z0, z1 = round(trigger_z - face_z - 0.005, 4), round(trigger_z - face_z + 0.005, 4)
        rings.append(obj(rname, pos=[0, 0, face_z], components=[
            shape, {"type": "MeshCollider", "isTrigger": True, "convex": True, "vertices": disc_hull(radius, z0, z1)}]))
        inner = radius
    boss_mesh = mesh("disc", boss_colour, radius=0.86, thickness=0.19, segments=48)
    if glow: boss_mesh["emission"] = dim(boss_colour, glow * 0.6)
    boss = obj("boss", tag="border", components=[
        boss_mesh, {"type": "MeshCollider", "isTrigger": True, "convex": True, "vertices": disc_hull(0.86, 0.005, 0.205)}])
    return rings + [boss]


def parts_target(d, tx, ty, place):
    """Level 23: targets that fly apart, each shot once. A stand is the board (it has the mesh) and
    its children are the parts that go one by one: the rings with their faces, the boss and a rim
    of tiles drawn as sprites. They hang on a rack in two rows, one for each hit the level asks
    for: a target that has flown apart is gone for good."""
    count = target_hits(23)
    columns = math.ceil(count / 2)
    s = target_scale(d)
    step = round(2.25 * s, 2)               # the boards' rims (0.98 x s) leave a hand's width between them
    rows = [round(ty - 0.3, 2), round(ty - 0.3 + step, 2)]
    xs = [round(tx + (c - (columns - 1) / 2) * step, 2) for c in range(columns)]
    out = []
    for k in range(count):
        r, c = divmod(k, columns)
        x = xs[c]
        stand = obj(f"PartsTarget{k}", pos=[x, rows[r], d], euler=[0, facing(x, d), 0], scale=s,
                    components=[mesh("disc", "#5C3F26", radius=0.95, thickness=0.08, segments=32)],
                    children=parts_face(place.get("boss", "#D9B36C"), place.get("glow", 0.0)))
        for i in range(12):
            a = math.radians(i * 30)
            stand["children"].append(obj(f"tile{i}", pos=[0.9 * math.cos(a), 0.9 * math.sin(a), -0.12], euler=[0, 0, i * 30 + 45],
                                         components=[{"type": "SpriteRenderer", "color": ["#F2C230", "#D0302A", "#2F6FD0"][i % 3],
                                                      "size": [0.16, 0.16]}]))
        out.append(stand)
    # The rack: a beam behind each row, a post at each end.
    wood = "#6D4C2F"
    width = xs[-1] - xs[0] + step
    top = rows[-1] + 0.5 * step
    rack = obj("Rack", pos=[tx, 0, d + 0.3], children=[
        obj(f"beam{r}", pos=[0, y, 0], components=[mesh("box", wood, size=[width, 0.14, 0.1])]) for r, y in enumerate(rows)] + [
        obj(f"post{i}", pos=[x, top / 2, 0], components=[mesh("box", wood, size=[0.16, top, 0.16])])
        for i, x in enumerate((-width / 2, width / 2))])
    return [rack] + out


def balloons(n, d, tx, ty):
    """Levels 25, 28, 29, 30: balloons that burst, tied in a bunch beside the target."""
    rng = random.Random(500 + n)
    colours = ["#E63946", "#F4A261", "#2A9D8F", "#E9C46A", "#8E5BD0", "#4CC9F0"]
    out = []
    for i in range(6):
        side = -1 if i % 2 == 0 else 1
        bx = tx + side * (3.0 + 1.2 * (i // 2)) + rng.uniform(-0.4, 0.4)
        by = ty + 1.0 + rng.uniform(0, 2.4)
        bz = d + rng.uniform(-2, 2)
        out.append(obj(f"balloonString{i}", pos=[bx, by / 2, bz], components=[
            mesh("cylinder", "#EEEEEE", radius=0.01, height=by, segments=4, castShadows=False)], children=[
            obj(f"balloon{i}", tag="target", pos=[0, by / 2 + 0.45, 0], scale=[1, 1.2, 1], components=[
                mesh("sphere", colours[i], radius=0.42, segments=12),
                {"type": "SphereCollider", "isTrigger": True, "radius": 0.42}])]))
    return out


def slab(d):
    """Solid ground for a body that falls off its stand, just under the ground's border (an arrow
    meets the border first)."""
    return obj("Floor", pos=[0, -0.35, d], components=[{"type": "BoxCollider", "size": [40, 0.2, 30]}])


def die_faces(h, boss):
    """A target face on each of a cube's six sides, h out from its centre, each facing out."""
    sides = [[0, 0, 0], [0, 180, 0], [0, 90, 0], [0, -90, 0], [90, 0, 0], [-90, 0, 0]]
    return [obj(f"side{i}", pos=[round(-h * math.sin(math.radians(e[1])) * math.cos(math.radians(e[0])), 3),
                                 round(h * math.sin(math.radians(e[0])), 3),
                                 round(-h * math.cos(math.radians(e[1])) * math.cos(math.radians(e[0])), 3)],
                euler=e, children=target_face(boss)) for i, e in enumerate(sides)]


def die_body(h):
    return obj("die", components=[mesh("box", "#7A5230", size=[2 * h - 0.2] * 3)])


def scripted_target(n, d, tx, ty, place):
    """Levels 26, 27 and 31..35: targets moved by the scripted-target component."""
    s = target_scale(d)
    boss = place.get("boss", "#D9B36C")
    if n == 26:
        k = 0.08   # local units of the drop: x -200..199 is about +-16 m, y -14..20 is -1.1..1.6 m
        drop = target("DropTarget", [0, 0, 0], scale=round(s / k, 3), legs=False, boss_colour=boss)
        comps = [main_component(AnimaTarget=f"level_{n}/DropZone/DropTarget")] if WITH_MAIN else []
        return [obj("DropZone", pos=[0, 2.8, d], scale=k, children=[drop], components=comps)]
    if n == 27:
        k = 0.08   # the slides: x to -250..-71 / 70..229 is 6..20 m, y 30..59 / -49..-12 is 1..4.7 m
        rest = [[-30, 0, 0], [30, 0, 0], [0, 11, 0], [0, -11, 0]]
        boards = []
        for i, p in enumerate(rest):
            b = obj(f"board{i}", pos=p, scale=round(1 / k, 3), children=target_face(boss),
                    components=[mesh("box", "#7A5230", size=[1.9, 1.9, 0.08])])
            boards.append(b)
        comps = [main_component(targets=[f"level_{n}/Sliders/board{i}" for i in range(4)])] if WITH_MAIN else []
        return [obj("Sliders", pos=[0, 4.2, d], scale=k, children=boards, components=comps)]
    body = lambda **kw: {"type": "Rigidbody", "mass": 1.0, "useGravity": kw.get("gravity", True),
                         "isKinematic": kw.get("kinematic", not WITH_MAIN)}
    solid = lambda size: {"type": "BoxCollider", "size": size}
    if n == 31:
        # Every collision turns it a quarter or a third of a full turn about some axis, and most
        # turns would leave a single face pointing away: a ball with a target on each of six
        # sides shows a face to the archer however it comes to rest. A ball, because a box turned
        # in place on a floor digs its corners in, is thrown up, lands again (a new collision, a
        # new turn) and never comes to rest; a ball turns in place without losing the floor.
        h = 1.1    # each face this far out, so no face's back reaches the rings of the next
        k = round(0.7 * s, 3)
        top = 1.0  # the stage's floor: a thick solid box well above the ground's border
        radius = 1.2
        tumbler = obj("Tumbler", pos=[0, -3, 0], scale=k, children=[
            obj("ball", components=[mesh("sphere", "#7A5230", radius=1.0, segments=16)])] + die_faces(h, boss), components=[
            body(), {"type": "SphereCollider", "radius": radius}] + ([main_component()] if WITH_MAIN else []))
        def walled(name, pos, size, visible=None):
            wrap = [v + 0.1 for v in size]
            return obj(name, pos=pos, tag="border", components=([visible] if visible else []) + [
                solid(size), {"type": "BoxCollider", "isTrigger": True, "size": wrap}])
        # Walls at the back and the sides keep it on the stage should it roll; nothing in front.
        wall_h, depth = 5.0, 7
        def wall_(name, x, z, sx, sz):
            return walled(name, [x, wall_h / 2, z], [sx, wall_h, sz], mesh("box", "#5C3F26", size=[sx, wall_h, sz]))
        stage = obj("Stage", pos=[0, 0, d], children=[
            walled("Floor", [0, top / 2, 0], [9, top, depth], mesh("box", "#6B6B6B", size=[9, top, depth])),
            wall_("WallLeft", -4.65, 0, 0.3, depth),
            wall_("WallRight", 4.65, 0, 0.3, depth),
            wall_("WallBack", 0, depth / 2 + 0.15, 9.6, 0.3)])
        # Pulled back to local y -3 whenever it rises above 4: it starts at -3, just above the floor.
        return [stage, obj("TumbleRoot", pos=[0, round(top + radius * k + 0.05 + 3, 3), d], children=[tumbler])]
    if n in (32, 33):
        floor_y = 0.6
        # A ball with a target face on each of six sides: a flat board pushed about comes to rest
        # lying on its face as often as not; the ball shows a face however it rests, and its drag
        # lets it settle between the pushes.
        k, radius = round(0.7 * s, 3), 1.2
        bouncer = obj("Bouncer", pos=[0, round(floor_y + radius * k + 0.3, 3), d], scale=k, children=[
            obj("ball", components=[mesh("sphere", "#7A5230", radius=1.0, segments=16)])] + die_faces(1.1, boss), components=[
            dict(body(), drag=0.5, angularDrag=3.0), {"type": "SphereCollider", "radius": radius}] +
            ([main_component()] if WITH_MAIN else []))
        # Each solid part wears a border a little bigger than itself: the body bounces on the solid
        # one, an arrow meets the border first and ends there as a miss (on a bare solid wall it
        # would only bounce, and could come to rest on the floor without ending).
        def walled(name, pos, size, visible=None):
            wrap = [v + 0.1 for v in size]
            return obj(name, pos=pos, tag="border", components=([visible] if visible else []) + [
                solid(size), {"type": "BoxCollider", "isTrigger": True, "size": wrap}])
        pen = obj("Pen", pos=[0, 0, d], children=[
            walled("Floor", [0, floor_y / 2, 0], [11, floor_y, 4], mesh("box", "#8A6A45", size=[11, floor_y, 4])),
            walled("WallLeft", [-5.5, 3.5, 0], [0.3, 7, 4]),
            walled("WallRight", [5.5, 3.5, 0], [0.3, 7, 4]),
            walled("WallBack", [0, 3.5, 1.8], [11, 7, 0.3]),
            walled("Roof", [0, 7.0, 0], [11, 0.3, 4])] + [
            obj(f"post{i}", pos=[x, 3.5, z], components=[mesh("box", "#5C3F26", size=[0.2, 7, 0.2])])
            for i, (x, z) in enumerate([(-5.5, -1.8), (5.5, -1.8), (-5.5, 1.8), (5.5, 1.8)])] + [
            obj("beam", pos=[0, 7.0, -1.8], components=[mesh("box", "#5C3F26", size=[11.2, 0.2, 0.2])])])
        return [pen, slab(d), bouncer]
    if n == 34:
        k = 0.2    # the wander: x -15..14 is -3..2.8 m, y -5..4 is -1..0.8 m, z -5..4 is -1..0.8 m
        # Every turn it takes is a quarter or a third of a full turn about some axis, and most of
        # them would leave a single face pointing away: a die with a target on each of its six
        # sides always shows one face to the archer.
        h = 1.1    # each face this far out, so no face's back reaches the rings of the next
        wanderer = obj("Wanderer", pos=[0, 0, 0], scale=round(s / k, 3), children=[die_body(h)] + die_faces(h, boss), components=[
            body(gravity=False, kinematic=True)] + ([main_component(AnimaTarget=f"level_{n}/WanderZone/Wanderer")] if WITH_MAIN else []))
        return [obj("WanderZone", pos=[0, 3.4, d], scale=k, children=[wanderer])]
    if n == 35:
        k = 0.1    # the copy comes back at local (24, 25, 0): 2.4 m right, 2.5 m up of the zone
        faces = [c for c in target_face(boss) if c["name"] not in ("yello", "red", "blue", "black", "white", "bossBack")]
        # The solid box it lands with lies wholly inside its hit volume (corners 0.85 out, the
        # sphere 0.86), so an arrow always meets the trigger before the box could turn it aside.
        faller = obj("Faller", tag="target", pos=[24, 25, 0], scale=round(s / k, 3), children=faces, components=[
            body(), solid([1.2, 1.2, 0.2]),
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.86}] + ([main_component()] if WITH_MAIN else []))
        # What it falls onto wears a border a little bigger than itself: an arrow that reaches the
        # ground there ends as a miss instead of lying on the solid box.
        terrain = obj("Terrain", tag="border", pos=[0, 0.2, d], components=[
            mesh("box", "#8E4B2E", size=[8, 0.4, 4]), solid([8, 0.4, 4]),
            {"type": "BoxCollider", "isTrigger": True, "size": [8.1, 0.5, 4.1]}])
        return [terrain, obj("FallZone", pos=[-2.4, 3.6, d], scale=k, children=[faller])]
    raise ValueError(n)


MOVING_ROOTS = ("DropZone", "Sliders", "TumbleRoot", "Bouncer", "WanderZone", "FallZone")


def without_shadows(o):
    """A moving caster would redraw the shadow map every frame (one draw per caster): what moves
    casts no shadow."""
    for c in o.get("components", []):
        if c.get("type") == "MeshRenderer": c["castShadows"] = False
    for ch in o.get("children", []): without_shadows(ch)
    return o


def moving_without_shadows(objs):
    for o in objs:
        if o["name"] in MOVING_ROOTS or any(c.get("type") == "Animation" for c in o.get("components", [])):
            without_shadows(o)
    return objs


def special_targets(n, d, tx, ty, place):
    """The targets of level n, or None for a still target on its easel."""
    if n in (8, 9, 10, 13, 16, 20): return moving_without_shadows(animated_target(n, d, tx, ty, place))
    if n == 21: return standing_target(d, tx, ty, place) + lamp_targets(d)
    if n == 23: return parts_target(d, tx, ty, place)
    if n in (25, 28, 29, 30): return standing_target(d, tx, ty, place) + balloons(n, d, tx, ty)
    if n in (26, 27, 31, 32, 33, 34, 35): return moving_without_shadows(scripted_target(n, d, tx, ty, place))
    return None


# ---------------------------------------------------------------- places
SKY_DAY = {"skyTop": "#3B7DD8", "skyHorizon": "#CFE6F7", "skyGround": "#6E8B5A",
           "ambient": "#8A96A8", "fog": True, "fogColor": "#CFE6F7", "fogStart": 40, "fogEnd": 160}


def meadow(n, d, L, back):
    props = [ground("#6FA35A"), lane("#A98D60", d, tx=L.tx),
             hill("HillLeft", [L.side(-45), -6, back + 50], [60, 22, 30], "#7FB07A"),
             hill("HillRight", [L.side(55), -8, back + 70], [70, 26, 34], "#8DBA86")]
    for i, (x, z) in enumerate(L.spots(12, (8, 40), (d + 3, back - 6), clear=3)):
        props.append(tree(f"tree{i}", [x, 0, z], 7 + (i * 7) % 5))
    for i, (x, z) in enumerate(L.spots(5, (4, 18), (8, d + 8))):
        props.append(bush(f"bush{i}", [x, 0, z], 0.8 + 0.1 * (i % 3), "#3E7C3A" if i % 2 else "#467F3F"))
    for i, (x, z) in enumerate(L.spots(14, (3, 22), (6, d + 10), clear=0.5)):
        colour = ["#F5F0A0", "#F29BC0", "#FFFFFF", "#C7A2F0"][i % 4]
        props.append(obj(f"flower{i}", pos=[x, 0.12, z], components=[mesh("sphere", colour, radius=0.12, segments=6, castShadows=False)]))
    props.append(fence("fenceLeft", 4, d + 4, L.side(-7)))
    bx = L.tx + 0.0
    props += [bale(f"bale{i}", [bx + x, 0, d + 3.5]) for i, x in enumerate((-1.4, 0.0, 1.4))]
    return props, sun([50, -30, 0], "#FFF4E0", 1.1, SKY_DAY)


def forest(n, d, L, back):
    props = [ground("#3F6B35"), lane("#6B5537", d, 3, tx=L.tx)]
    for i, (x, z) in enumerate(L.spots(34, (6, 38), (4, back - 4), clear=2.5)):
        h = 9 + (i * 5) % 6
        props.append(pine(f"pine{i}", [x, 0, z], h, crown=["#1F4A27", "#2A5A2E", "#24532C"][i % 3]))
    for i, (x, z) in enumerate(L.spots(6, (3, 14), (7, d + 8))):
        props.append(bush(f"fern{i}", [x, 0, z], 0.7, "#4F8A3A"))
    for i, (x, z) in enumerate(L.spots(3, (4, 12), (10, d))):
        props.append(obj(f"log{i}", pos=[x, 0.3, z], euler=[0, 60 * i + 20, 90], components=[
            mesh("cylinder", "#5A3C22", radius=0.3, height=3.0, segments=8)]))
    for i, (x, z) in enumerate(L.spots(4, (3, 15), (8, d + 6))):
        props.append(obj(f"mushroom{i}", pos=[x, 0, z], children=[
            obj("stalk", pos=[0, 0.15, 0], components=[mesh("cylinder", "#EDE3D0", radius=0.06, height=0.3, segments=6)]),
            obj("cap", pos=[0, 0.32, 0], scale=[1, 0.5, 1], components=[mesh("sphere", "#C8322A", radius=0.18, segments=8)])]))
    sky = {"skyTop": "#4C7FA6", "skyHorizon": "#B9D3C2", "skyGround": "#3F5B38", "ambient": "#7F9488",
           "fog": True, "fogColor": "#A9C4B4", "fogStart": 25, "fogEnd": 120}
    return props, sun([55, 25, 0], "#FFF1D0", 1.0, sky)


def lake(n, d, L, back):
    shore = 7.0
    props = [ground("#C9B98A"),
             obj("Water", pos=[0, 0.03, shore + 120], components=[
                 mesh("plane", "#2F6E9E", size=[300, 1, 240], castShadows=False, segments=40)]),
             obj("FarShore", pos=[0, 0.05, back + 10], components=[mesh("plane", "#5E8F4E", size=[300, 1, 30], castShadows=False)]),
             hill("HillFar", [L.side(-30), -5, back + 40], [70, 20, 25], "#6F9E6A"),
             hill("HillFar2", [L.side(40), -7, back + 55], [60, 24, 28], "#7FAA77")]
    for i, (x, z) in enumerate(L.spots(10, (5, 45), (back - 4, back + 10), clear=2)):
        props.append(tree(f"tree{i}", [x, 0, z], 8 + i % 4))
    # Reeds along the shore, a jetty out on the left.
    for i, (x, z) in enumerate(L.spots(8, (3, 25), (shore - 1, shore + 1.5), clear=0.3)):
        props.append(obj(f"reeds{i}", pos=[x, 0, z], children=[
            obj(f"reed{k}", pos=[0.12 * k - 0.12, 0.4 + 0.06 * k, 0.05 * k], euler=[0, 0, 8 * k - 8],
                components=[mesh("cylinder", "#5F7A32", radius=0.025, height=0.8 + 0.12 * k, segments=4)]) for k in range(3)]))
    jx = L.side(-9)
    props.append(obj("Jetty", pos=[jx, 0.35, shore + 7], components=[mesh("box", "#8B6A44", size=[1.6, 0.12, 14])]))
    for i in range(4):
        props.append(obj(f"jettyPost{i}", pos=[jx + (0.7 if i % 2 else -0.7), 0.1, shore + 1 + 4 * (i // 2) * 2.5],
                         components=[mesh("cylinder", "#5A4128", radius=0.08, height=0.8, segments=6)]))
    props.append(obj("Boat", pos=[L.side(12), 0.15, d * 0.7], euler=[0, 30, 0], children=[
        obj("hull", scale=[1, 0.35, 2.4], components=[mesh("sphere", "#A0522D", radius=0.8, segments=10)]),
        obj("seat", pos=[0, 0.2, 0], components=[mesh("box", "#C8A27A", size=[1.1, 0.08, 0.3])])]))
    sky = {"skyTop": "#2F7FD6", "skyHorizon": "#D6ECFA", "skyGround": "#5C86A0", "ambient": "#8E9CB0",
           "fog": True, "fogColor": "#D6ECFA", "fogStart": 50, "fogEnd": 200}
    return props, sun([40, -50, 0], "#FFF6E6", 1.15, sky)


def raft(d, tx):
    """The wooden raft a lake target stands on."""
    return obj("Raft", pos=[tx, 0.1, d + 0.3], children=[
        obj(f"plank{i}", pos=[-1.2 + 0.6 * i, 0, 0], components=[mesh("box", "#9B7650", size=[0.55, 0.18, 2.6])]) for i in range(5)])


def desert(n, d, L, back):
    props = [ground("#D8AE72"), lane("#C29560", d, 3, tx=L.tx)]
    for i, (x, z) in enumerate(L.spots(7, (10, 55), (d + 6, back + 30), clear=6)):
        props.append(obj(f"dune{i}", pos=[x, -2.5, z], scale=[14 + i % 3 * 4, 5 + i % 2 * 2, 9], euler=[0, i * 40, 0],
                         components=[mesh("sphere", ["#E8C98E", "#DDB978", "#EFD39C"][i % 3], radius=1, segments=16, castShadows=False)]))
    for i, (x, z) in enumerate(L.spots(9, (4, 26), (8, d + 14), clear=1.5)):
        props.append(cactus(f"cactus{i}", [x, 0, z], 2.2 + (i % 3) * 0.6))
    for i, (x, z) in enumerate(L.spots(6, (3, 20), (6, d + 10))):
        props.append(rock(f"rock{i}", [x, 0, z], 0.6 + 0.2 * (i % 3), "#B08A5A"))
    props.append(hill("Mesa", [L.side(-60), 0, back + 60], [40, 30, 25], "#C98A55"))
    sky = {"skyTop": "#4A90D0", "skyHorizon": "#F4E2C0", "skyGround": "#C9A36A", "ambient": "#A89880",
           "fog": True, "fogColor": "#F1DFBE", "fogStart": 45, "fogEnd": 200}
    return props, sun([58, -20, 0], "#FFF0CC", 1.05, sky)


def snow(n, d, L, back):
    props = [ground("#EEF3F8"), lane("#D5DEE8", d, 3, tx=L.tx)]
    for i, (x, z) in enumerate(L.spots(22, (7, 40), (6, back - 4), clear=3)):
        props.append(pine(f"pine{i}", [x, 0, z], 8 + (i * 3) % 5, crown="#1E4630", snow="#F7FAFD"))
    for i, (x, z) in enumerate(L.spots(6, (3, 20), (7, d + 6))):
        props.append(obj(f"drift{i}", pos=[x, 0, z], scale=[1.8, 0.5, 1.2], components=[mesh("sphere", "#F7FAFD", radius=0.8, segments=8)]))
    sx, sz = L.spots(1, (4, 7), (9, min(16, d)))[0]
    props.append(snowman("Snowman", [sx, 0, sz]))
    props.append(hill("Mountain", [L.side(-40), -10, back + 70], [50, 55, 30], "#DDE6EF"))
    props.append(hill("Mountain2", [L.side(45), -10, back + 90], [60, 45, 30], "#CFD9E4"))
    sky = {"skyTop": "#6C93C0", "skyHorizon": "#E6EDF4", "skyGround": "#C8D2DC", "ambient": "#A6B0C0",
           "fog": True, "fogColor": "#E3EAF2", "fogStart": 30, "fogEnd": 140}
    return props, sun([35, 30, 0], "#F4F7FF", 1.0, sky)


def orchard(n, d, L, back):
    props = [ground("#A7A050"), lane("#8C6E45", d, 3, tx=L.tx)]
    fruit = ["#D6452B", "#E8A317"]
    crowns = ["#D9822B", "#C8562A", "#E0B03A", "#9E6B2A"]
    rows = [x for x in (-18, -13, -8, 8, 13, 18)]
    k = 0
    for x in rows:
        for z in range(10, int(back) - 5, 7):
            if not L.free(x, z, 2.5): continue
            props.append(round_tree(f"appleTree{k}", [x + (k % 3) * 0.4, 0, z], 4.2 + (k % 3) * 0.5, crowns[k % 4],
                                    fruit=fruit[k % 2] if k % 3 == 0 else None))
            k += 1
    for i, (x, z) in enumerate(L.spots(5, (3, 10), (6, d + 6))):
        props.append(crate(f"crate{i}", [x, 0, z]))
    for i, (x, z) in enumerate(L.spots(8, (2.5, 12), (5, d + 6), clear=0.5)):
        props.append(pumpkin(f"pumpkin{i}", [x, 0, z]))
    for i, (x, z) in enumerate(L.spots(12, (2, 20), (5, d + 8), clear=0.3)):
        props.append(obj(f"leaves{i}", pos=[x, 0.02, z], components=[
            mesh("disc", ["#C8562A", "#E0B03A", "#9E6B2A"][i % 3], radius=0.6 + 0.2 * (i % 3), segments=8, castShadows=False)],
            euler=[90, 0, 0]))
    props.append(hill("HillBack", [L.side(30), -8, back + 45], [70, 24, 30], "#B58A3E"))
    sky = {"skyTop": "#5A86C0", "skyHorizon": "#F2D9B0", "skyGround": "#8F7A45", "ambient": "#A59584",
           "fog": True, "fogColor": "#EBD3AE", "fogStart": 35, "fogEnd": 150}
    return props, sun([30, -60, 0], "#FFD9A0", 1.1, sky)


def night(n, d, L, back):
    props = [ground("#1F3326"), lane("#3B3A32", d, 3, tx=L.tx)]
    # Lamps line the lane and flank the target, so the target stands in light.
    for i, z in enumerate(range(10, int(d) - 4, 8)):
        x = L.tx * z / d
        props.append(lamp(f"lamp{2 * i}", [x - 3.0, 0, z]))
        props.append(lamp(f"lamp{2 * i + 1}", [x + 3.0, 0, z], facing_left=True))
    props.append(lamp("lampTargetLeft", [L.tx - 2.2, 0, d - 1.0], h=3.6))
    props.append(lamp("lampTargetRight", [L.tx + 2.2, 0, d - 1.0], h=3.6, facing_left=True))
    for i, (x, z) in enumerate(L.spots(14, (7, 40), (d + 3, back - 4), clear=3)):
        props.append(tree(f"tree{i}", [x, 0, z], 7 + i % 4, trunk="#2A1D12", crown="#16301D"))
    props.append(obj("Moon", pos=[L.side(-35), 62, 95], components=[
        mesh("sphere", "#F4F1DA", radius=7, segments=16, unlit=True, castShadows=False, receiveShadows=False)]))
    rng = random.Random(77 + n)
    for i in range(14):
        props.append(obj(f"star{i}", pos=[rng.uniform(-150, 150), rng.uniform(45, 110), 110 + rng.uniform(0, 30)], components=[
            mesh("sphere", "#FFFFFF", radius=0.35, segments=4, unlit=True, castShadows=False, receiveShadows=False)]))
    for i, (x, z) in enumerate(L.spots(6, (5, 16), (6, d + 6))):
        props.append(obj(f"firefly{i}", pos=[x, 1.0 + (i % 3) * 0.4, z], components=[
            mesh("sphere", "#DFFF7A", radius=0.05, segments=4, unlit=True, castShadows=False)]))
    sky = {"skyTop": "#050A1C", "skyHorizon": "#1C2A4A", "skyGround": "#0E1810", "ambient": "#56648A",
           "fog": True, "fogColor": "#141E36", "fogStart": 40, "fogEnd": 260}
    return props, sun([40, 150, 0], "#9FB4E6", 0.7, sky)


def castle(n, d, L, back):
    props = [ground("#8E8872"), lane("#A49D88", d, 4, tx=L.tx)]
    wz = d + 6
    props.append(wall("BackWall", [0, 0, wz], 60, 7))
    props.append(wall("WallLeft", [-22, 0, wz / 2 + 2], wz, 6, axis="z"))
    props.append(wall("WallRight", [22, 0, wz / 2 + 2], wz, 6, axis="z"))
    for i, x in enumerate((-22, 22)):
        props.append(tower(f"tower{i}", [x, 0, wz], 3.0, 11))
    props.append(tower("Keep", [L.side(-9), 0, wz + 8], 4.5, 18, roof="#2E4A7A"))
    props.append(obj("Gate", pos=[L.side(8), 2.2, wz - 0.65], components=[mesh("box", "#4A3320", size=[3.5, 4.4, 0.1])]))
    colours = ["#B22B2B", "#2B4FB2", "#E0B52B"]
    for i, x in enumerate((-16, -8, 8, 16)):
        props.append(banner(f"banner{i}", [x, 0, wz - 1.0], colours[(i + n) % 3]))
    for i, (x, z) in enumerate(L.spots(4, (5, 16), (8, d))):
        props.append(crate(f"crate{i}", [x, 0, z], 0.9))
    for i, (x, z) in enumerate(L.spots(2, (6, 14), (8, d))):
        props.append(obj(f"barrel{i}", pos=[x, 0.5, z], components=[mesh("cylinder", "#7A5230", radius=0.4, height=1.0, segments=10)]))
    props.append(obj("Well", pos=[L.side(-10), 0.45, d * 0.5], components=[mesh("cylinder", "#7D776C", radius=1.0, height=0.9, segments=12)]))
    sky = {"skyTop": "#3F76C2", "skyHorizon": "#D2DEEA", "skyGround": "#7D776C", "ambient": "#949AA6",
           "fog": True, "fogColor": "#D2DEEA", "fogStart": 45, "fogEnd": 170}
    return props, sun([52, -35, 0], "#FFF2DA", 1.1, sky)


def canyon(n, d, L, back):
    props = [ground("#B05A35"), lane("#A87652", d, 3, tx=L.tx)]
    # Cliffs on both sides and across the far end; they stop arrows.
    rock_colours = ["#A4502E", "#B55E36", "#94472A"]
    for side in (-1, 1):
        for i in range(5):
            z = -4 + i * (back + 10) / 5
            w = 10 + (i % 2) * 4
            h = 18 + (i * 7 + (side + 1) * 3) % 9
            x = side * (14 + (i % 3) * 2 + w / 2)
            props.append(border(f"cliff{'L' if side < 0 else 'R'}{i}", [x, h / 2, z + 5], [w, h, (back + 10) / 5 + 2],
                                visible=mesh("box", rock_colours[(i + side) % 3], size=[w, h, (back + 10) / 5 + 2])))
    props.append(border("cliffBack", [0, 12, back - 6], [80, 24, 4], visible=mesh("box", "#9C4C2C", size=[80, 24, 4])))
    for i in range(3):
        props.append(obj(f"strata{i}", pos=[0, 6 + 6 * i, back - 8.05], components=[
            mesh("box", "#C97A4E", size=[80, 0.8, 0.1], castShadows=False)]))
    for i, (x, z) in enumerate(L.spots(8, (3, 12), (6, d + 8))):
        props.append(rock(f"boulder{i}", [x, 0, z], 0.8 + 0.3 * (i % 3), "#8E4B2E"))
    for i, (x, z) in enumerate(L.spots(6, (3, 12), (6, d + 8))):
        props.append(bush(f"sage{i}", [x, 0, z], 0.5, "#8A8F55"))
    props.append(obj("Arch", pos=[L.side(-6), 0, d + 10], children=[
        obj("pillarL", pos=[-3, 4, 0], components=[mesh("box", "#A4502E", size=[2, 8, 2.5])]),
        obj("pillarR", pos=[3, 4, 0], components=[mesh("box", "#A4502E", size=[2, 8, 2.5])]),
        obj("top", pos=[0, 8.7, 0], components=[mesh("box", "#A4502E", size=[8.5, 1.6, 2.5])])]))
    sky = {"skyTop": "#3C7AC8", "skyHorizon": "#F0C89A", "skyGround": "#A4502E", "ambient": "#A08878",
           "fog": True, "fogColor": "#EDC6A0", "fogStart": 40, "fogEnd": 170}
    return props, sun([62, 15, 0], "#FFE8C8", 1.05, sky)


PLACES = {
    "meadow": dict(build=meadow),
    "forest": dict(build=forest, wood="#4A2F1B"),
    "lake": dict(build=lake),
    "desert": dict(build=desert, boss="#E3C07A"),
    "snow": dict(build=snow),
    "orchard": dict(build=orchard),
    "night": dict(build=night, boss="#E6C27A", glow=0.45),
    "castle": dict(build=castle),
    "canyon": dict(build=canyon),
}

# Level -> place, mirrored props. Where the target stands and what lies by the line of fire is the
# level's layout (level_layouts.py).
LEVELS = {
    1: ("meadow", False), 2: ("meadow", False), 3: ("meadow", True),
    4: ("forest", False), 5: ("forest", True), 6: ("forest", False),
    7: ("lake", False), 8: ("lake", True), 9: ("lake", False), 10: ("lake", True),
    11: ("desert", False), 12: ("desert", True), 13: ("desert", False),
    14: ("snow", False), 15: ("snow", True), 16: ("snow", False),
    17: ("orchard", False), 18: ("orchard", True), 19: ("orchard", False), 20: ("orchard", True),
    21: ("night", False), 22: ("night", True), 23: ("night", False), 24: ("night", True),
    25: ("castle", False), 26: ("meadow", True), 27: ("castle", True), 28: ("castle", False),
    29: ("canyon", False), 30: ("canyon", True),
    31: ("forest", True), 32: ("desert", True), 33: ("snow", True), 34: ("castle", False),
    35: ("canyon", False),
}


def place_of(n): return LEVELS[n][0]


def level(n):
    name, mirror = LEVELS[n]
    place = PLACES[name]
    d = distance(n)
    tx = round(d * math.tan(math.radians(level_layouts.bearing_of(n))), 2)
    ty = 2.0 + level_layouts.ground_lift(n)
    back = max(60, d + 35)
    side = max(60, back)
    L = Layout(n, d, tx, mirror, level_layouts.lane_end(n, d, tx), level_layouts.footprints(n, d, tx))
    targets = special_targets(n, d, tx, ty, place)
    if targets is None:
        targets = standing_target(d, tx, ty, place)
        if name == "lake" and level_layouts.has_raft(n): targets = [raft(d, tx)] + targets
    elif name == "lake" and n not in (8, 9, 10):
        targets = [raft(d, tx)] + targets
    props, light = place["build"](n, d, L, back)
    props = level_layouts.relay_lane(props, n, d, tx)
    layout = level_layouts.underfoot(n, name, d, tx) + level_layouts.line_features(n, name, d, tx, ty)
    return obj(f"level_{n}", children=[light] + props + layout + targets + enclosure(back, side))


def level_1():
    """Level 1 keeps the range the game was first played on."""
    from scenery_parts import border as b
    trees = []
    spots = [(-11, 24, 7), (-15, 30, 9), (-8, 34, 8), (12, 26, 8), (16, 33, 10), (9, 38, 7), (-20, 18, 8),
             (21, 17, 9), (-26, 40, 11), (27, 42, 12), (0, 44, 9), (-5, 42, 7), (6, 45, 8)]
    for i, (x, z, h) in enumerate(spots):
        trees.append(tree(f"tree{i}", [x, 0, z], h))
    bales = [obj(f"bale{i}", pos=[x, 0.45, 23.5], euler=[0, 0, 90], components=[
        mesh("cylinder", "#E0C068", radius=0.55, height=1.2, segments=20)]) for i, x in enumerate((-1.4, 0.0, 1.4))]
    return obj("level_1", children=[
        sun([50, -30, 0], "#FFF4E0", 1.1, SKY_DAY),
        obj("Ground", components=[mesh("plane", "#6FA35A", size=[220, 1, 220], castShadows=False)]),
        obj("Lane", pos=[0, 0.01, 10], components=[mesh("plane", "#A98D60", size=[5, 1, 26], castShadows=False)]),
        obj("HillLeft", pos=[-45, -6, 110], scale=[60, 22, 30], components=[
            mesh("sphere", "#7FB07A", radius=1.0, segments=20, castShadows=False, receiveShadows=False)]),
        obj("HillRight", pos=[55, -8, 130], scale=[70, 26, 34], components=[
            mesh("sphere", "#8DBA86", radius=1.0, segments=20, castShadows=False, receiveShadows=False)]),
        obj("Bush1", pos=[-4.5, 0.5, 19], scale=[1.4, 1.0, 1.2], components=[mesh("sphere", "#3E7C3A", radius=0.7, segments=12)]),
        obj("Bush2", pos=[5.0, 0.45, 21], scale=[1.2, 0.9, 1.1], components=[mesh("sphere", "#467F3F", radius=0.7, segments=12)]),
        target("TargetStand", [0, 2.0, 20]),
        b("borderGround", [0, -0.25, 0], [240, 0.5, 240]),
        b("borderBack", [0, 20, 60], [240, 60, 1]),
        b("borderLeft", [-60, 20, 0], [1, 60, 240]),
        b("borderRight", [60, 20, 0], [1, 60, 240]),
        b("borderTop", [0, 45, 0], [240, 1, 240]),
        b("borderFront", [0, 20, -20], [240, 60, 1]),
    ] + trees + bales)


def main(argv=()):
    global WITH_MAIN
    WITH_MAIN = "--without-main" not in argv
    write_json("Levels/level_1.json", level_1())
    for n in range(2, 36):
        write_json(f"Levels/level_{n}.json", level(n))


if __name__ == "__main__":
    main(sys.argv[1:])
