"""How each level is laid out, for make_sceneries.py: where the target stands (its bearing, what it
stands on), where the path runs, and what lies by the line of fire (a ditch or a stream to shoot
across, a log or a low wall to shoot over, rocks, trees or posts to shoot between). No two levels
look alike from the bow.

Everything an arrow can reach here wears a "border" trigger a little bigger than what is drawn,
so a low shot ends on it as a miss. What stands by the line of fire keeps clear of the straight
line from the bow to the target (a shot's path rises above that line, never below it, and the
wind's drift, once aimed off, leaves it on that line), so a good shot always gets through."""
import math

from gen_common import mesh, obj
from scenery_parts import border, facing, tree

# Level -> the target's bearing (degrees, + to the right), where the path goes ("to" the target,
# straight "ahead", or "away" to the other side), what the target stands on (kind and height of
# its ground, or None) and what lies by the line of fire: (kind, how far along the line 0..1).
LAYOUTS = {
    2: (6, "ahead", ("Mound", 1.5), [("Gate", 0.45)]),
    3: (-7, "to", None, [("Ditch", 0.5), ("Bush", 0.8)]),
    4: (4, "to", None, [("Log", 0.4), ("Stump", 0.7)]),
    5: (-9, "ahead", ("Mound", 2.0), [("Pine", 0.5)]),
    6: (8, "to", None, [("Stream", 0.6), ("Pine", 0.3)]),
    7: (-5, "ahead", ("Islet", 1.0), [("Pile", 0.5)]),
    8: (5, "to", None, [("Pile", 0.7)]),
    9: (-8, "ahead", None, [("Rock", 0.5)]),
    10: (3, "away", None, [("Boardwalk", 0.4)]),
    11: (6, "ahead", ("Ledge", 2.5), [("Cactus", 0.5)]),
    12: (-10, "to", None, [("Ditch", 0.45), ("Cactus", 0.75)]),
    13: (2, "ahead", ("Mound", 1.2), [("Boulder", 0.5)]),
    14: (-6, "to", ("Mound", 1.8), [("Snowbank", 0.5)]),
    15: (7, "ahead", None, [("Stream", 0.45), ("Pine", 0.75)]),
    16: (-5, "away", None, [("Drift", 0.5), ("Pine", 0.3)]),
    17: (5, "to", None, [("Hedge", 0.5), ("AppleTree", 0.8)]),
    18: (-7, "ahead", ("Platform", 2.0), [("Bale", 0.5)]),
    19: (3, "away", None, [("Ditch", 0.6), ("AppleTree", 0.35)]),
    20: (-2, "ahead", None, [("Crate", 0.5), ("Stream", 0.3)]),
    21: (0, "to", None, [("Stream", 0.42)]),
    22: (6, "ahead", ("Mound", 2.0), [("Boulder", 0.45)]),
    23: (-5, "to", None, [("Wall", 0.4), ("Boulder", 0.75)]),
    24: (4, "away", ("Platform", 1.5), [("Ditch", 0.5)]),
    25: (0, "to", ("Platform", 2.0), [("Barrel", 0.5)]),
    26: (0, "away", None, [("Stream", 0.55), ("Boulder", 0.3)]),
    27: (0, "ahead", None, [("Moat", 0.5), ("Crate", 0.25)]),
    28: (-4, "away", None, [("Wall", 0.45), ("Crate", 0.7)]),
    29: (3, "ahead", ("Ledge", 3.0), [("Boulder", 0.5)]),
    30: (-5, "to", None, [("Ditch", 0.5), ("Boulder", 0.75)]),
    31: (0, "ahead", None, [("Boulder", 0.6), ("Log", 0.3)]),
    32: (0, "away", None, [("Ditch", 0.35), ("Rock", 0.7)]),
    33: (0, "ahead", None, [("Log", 0.5), ("Snowbank", 0.75)]),
    34: (0, "to", None, [("Barrel", 0.35), ("Wall", 0.6)]),
    35: (0, "away", None, [("Stream", 0.5), ("Rock", 0.3)]),
}

# The colours of a place's ground features: earth (mounds, banks), rock, water, wood.
PALETTE = {
    "meadow": ("#7FAF62", "#8C8A80", "#3F7FB0", "#7A5A38"),
    "forest": ("#4C7A3E", "#6F6E66", "#2F5F6E", "#5A3C22"),
    "lake": ("#D2C28F", "#7F7C74", "#2F6E9E", "#8B6A44"),
    "desert": ("#DDB678", "#B08A5A", "#6E9EB0", "#8A6A45"),
    "snow": ("#F2F6FA", "#9AA3AE", "#A9CDE6", "#5A4128"),
    "orchard": ("#A89B4C", "#8A8270", "#4F7F9A", "#7A5A38"),
    "night": ("#22382A", "#4A4A52", "#18304A", "#3A2A1A"),
    "castle": ("#8C8570", "#8F8A80", "#35607F", "#6D4C2F"),
    "canyon": ("#B8683E", "#8E4B2E", "#3E7E8E", "#6D4C2F"),
}

# How far each thing by the line stands off it (metres, both sides) and how much room it needs.
SIDE_GAP = {"Bush": 2.1, "Stump": 1.7, "Pine": 2.4, "Pile": 1.6, "Rock": 1.9, "Cactus": 1.9, "Boulder": 2.0,
            "Snowbank": 1.9, "AppleTree": 2.4, "Bale": 1.8, "Crate": 1.7, "Barrel": 1.6}
ACROSS = ("Ditch", "Stream", "Moat", "Log", "Hedge", "Wall", "Drift", "Boardwalk", "Gate")


def bearing_of(n): return LAYOUTS[n][0] if n in LAYOUTS else 0


def ground_lift(n):
    """The height of the ground the target of level n stands on (0 on the flat)."""
    under = LAYOUTS.get(n, (0, "to", None, []))[2]
    return under[1] if under else 0.0


def has_raft(n):
    """Lake targets stand on a raft unless the layout gives them ground of their own."""
    return ground_lift(n) == 0


def lane_end(n, d, tx):
    """Where the path heads at the target's distance: the x it reaches at z = d."""
    mode = LAYOUTS[n][1] if n in LAYOUTS else "to"
    if mode == "to": return tx
    if mode == "ahead": return 0.0
    side = 1 if tx <= 0 else -1
    return round(-tx + side * d * math.tan(math.radians(7)), 2)


def relay_lane(props, n, d, tx, sand="#B8A577"):
    """Turns the place's path (the "Lane" plane) to where the layout has it go; a place without a
    path (the lake shore) gets a short one down to the water."""
    lx = lane_end(n, d, tx)
    lane = next((p for p in props if p["name"] == "Lane"), None)
    if lane is None:
        length, width, colour = 6.5, 2.5, sand
        lane = obj("Lane", components=[mesh("plane", colour, size=[width, 1, length], castShadows=False)])
        props.insert(1, lane)
    else:
        m = lane["components"][0]
        width, colour = m["size"][0], m["color"]
        length = math.hypot(d, lx) - 1
    yaw = facing(lx, d)
    k = length / 2 / math.hypot(d, lx)
    lane["position"] = [round(lx * k, 4), 0.01, round(d * k, 4)]
    lane["euler"] = [0, round(yaw, 4), 0]
    lane["components"][0]["size"] = [width, 1, round(length, 4)]
    return props


# ---------------------------------------------------------------- what the target stands on
def hull_of_dome(rx, h, rz, rings=4, sides=12):
    """The corners of a dome (half an ellipsoid on the ground), for a convex trigger."""
    pts = []
    for i in range(rings + 1):
        a = math.pi / 2 * i / rings
        r, y = math.cos(a), math.sin(a)
        for k in range(sides if i < rings else 1):
            b = 2 * math.pi * k / sides
            pts.append([round(rx * r * math.cos(b) * 1.02, 3), round(h * y * 1.02 + 0.02, 3), round(rz * r * math.sin(b) * 1.02, 3)])
    return pts


def mound(name, x, z, h, r, colour):
    """A knoll the target stands on: flat enough on top for its easel."""
    return obj(name, pos=[x, 0, z], tag="border", components=[
        {"type": "MeshCollider", "isTrigger": True, "convex": True, "vertices": hull_of_dome(r, h, r)}], children=[
        obj("earth", scale=[r, h, r], components=[mesh("sphere", colour, radius=1.0, segments=20, castShadows=False)])])


def platform(x, z, h, wood, yaw):
    """A wooden stage on posts."""
    w, depth = 3.2, 2.6
    posts = [obj(f"post{i}", pos=[px, h / 2, pz], components=[mesh("box", wood, size=[0.2, h, 0.2])])
             for i, (px, pz) in enumerate([(-w / 2 + 0.15, -depth / 2 + 0.15), (w / 2 - 0.15, -depth / 2 + 0.15),
                                            (-w / 2 + 0.15, depth / 2 - 0.15), (w / 2 - 0.15, depth / 2 - 0.15)])]
    braces = [obj(f"brace{i}", pos=[0, h * 0.45, s * (depth / 2 - 0.15)], euler=[0, 0, 28 * s],
                  components=[mesh("box", wood, size=[w - 0.3, 0.1, 0.08])]) for i, s in enumerate((-1, 1))]
    deck = obj("deck", pos=[0, h - 0.1, 0], components=[mesh("box", "#9B7650", size=[w, 0.2, depth])])
    wrap = border("wrap", [0, h / 2, 0], [w + 0.1, h + 0.05, depth + 0.1])
    return obj("Platform", pos=[x, 0, z], euler=[0, yaw, 0], children=[deck, wrap] + posts + braces)


def ledge(x, z, h, rock, yaw):
    """A shelf of rock the target stands on."""
    size = [5.0, h, 4.0]
    return obj("Ledge", pos=[x, 0, z], euler=[0, yaw, 0], children=[
        border("rock", [0, h / 2, 0], [size[0] + 0.1, h + 0.05, size[2] + 0.1], visible=mesh("box", rock, size=size)),
        obj("rubble0", pos=[-2.6, 0.3, -1.6], scale=[1.2, 0.6, 1], components=[mesh("sphere", rock, radius=0.7, segments=7)]),
        obj("rubble1", pos=[2.4, 0.25, -1.9], scale=[1, 0.5, 0.9], components=[mesh("sphere", rock, radius=0.6, segments=7)])])


def underfoot(n, place, d, tx):
    """What the target of level n stands on, or []."""
    under = LAYOUTS.get(n, (0, "to", None, []))[2]
    if not under: return []
    kind, h = under
    earth, rock, water, wood = PALETTE[place]
    yaw = facing(tx, d)
    if kind in ("Mound", "Islet"):
        return [mound(kind, tx, d + 0.3, h, 6.5 if kind == "Mound" else 4.0, earth)]
    if kind == "Platform": return [platform(tx, d + 0.3, h, wood, yaw)]
    if kind == "Ledge": return [ledge(tx, d + 0.4, h, rock, yaw)]
    raise ValueError(kind)


# ---------------------------------------------------------------- what lies by the line of fire
def across(kind, x, z, yaw, colours, line_y):
    """A thing lying across the line of fire at (x, z); `line_y` is the line's height there."""
    earth, rock, water, wood = colours
    if kind in ("Ditch", "Stream", "Moat"):
        bed = {"Ditch": "#4A3A28", "Stream": water, "Moat": water}[kind]
        width = {"Ditch": 1.6, "Stream": 2.4, "Moat": 3.2}[kind]
        parts = [obj("bed", pos=[0, 0.015, 0], components=[mesh("plane", bed, size=[40, 1, width], castShadows=False,
                                                                 **({"emission": "#0A1822"} if kind != "Ditch" else {}))])]
        for i, s in enumerate((-1, 1)):
            parts.append(obj(f"bank{i}", pos=[0, 0, s * (width / 2 + 0.25)], scale=[20, 0.3, 0.5],
                             components=[mesh("sphere", earth if kind != "Moat" else rock, radius=1.0, segments=16, castShadows=False)]))
        if kind != "Ditch":   # a plank bridge where the path crosses
            parts.append(obj("bridge", pos=[0, 0.12, 0], components=[mesh("box", wood, size=[2.2, 0.12, width + 1.2])]))
        return obj(kind, pos=[x, 0, z], euler=[0, yaw, 0], children=parts)
    if kind == "Log":
        r = 0.35
        return obj("Log", pos=[x, r, z], euler=[0, yaw, 0], children=[
            obj("trunk", euler=[0, 0, 90], components=[mesh("cylinder", wood, radius=r, height=7, segments=10)]),
            border("wrap", [0, 0, 0], [7.1, 2 * r + 0.1, 2 * r + 0.1])])
    if kind in ("Hedge", "Wall", "Drift"):
        h = min(0.9, line_y - 0.6)
        colour = {"Hedge": "#4F7A2E", "Wall": rock, "Drift": earth}[kind]
        size = [8, h, 0.7]
        return obj(kind, pos=[x, 0, z], euler=[0, yaw, 0], children=[
            border("body", [0, h / 2, 0], [size[0] + 0.1, h + 0.05, size[2] + 0.1], visible=mesh("box", colour, size=size))])
    if kind == "Boardwalk":
        return obj("Boardwalk", pos=[x, 0, z], euler=[0, yaw, 0], children=[
            border("deck", [0, 0.35, 0], [16.1, 0.2, 1.5], visible=mesh("box", wood, size=[16, 0.12, 1.4]))] + [
            obj(f"pile{i}", pos=[-7.5 + 2.5 * i, 0.15, s * 0.6], components=[mesh("cylinder", "#5A4128", radius=0.08, height=0.5, segments=6)])
            for i in range(7) for s in (-1, 1)])
    if kind == "Gate":   # two posts and a beam the arrow flies through
        top = max(3.6, line_y + 1.6)
        parts = [border(f"post{i}", [s * 1.6, top / 2, 0], [0.3, top, 0.3], visible=mesh("box", wood, size=[0.24, top, 0.24]))
                 for i, s in enumerate((-1, 1))]
        parts.append(border("beam", [0, top, 0], [3.7, 0.3, 0.3], visible=mesh("box", wood, size=[3.6, 0.24, 0.24])))
        return obj("Gate", pos=[x, 0, z], euler=[0, yaw, 0], children=parts)
    raise ValueError(kind)


def beside(kind, i, x, z, colours, place):
    """One of the pair that stands either side of the line of fire."""
    earth, rock, water, wood = colours
    name = f"{kind}{i}"
    if kind in ("Boulder", "Rock"):
        s = 0.9 if kind == "Boulder" else 0.7
        return obj(name, pos=[x, 0.45 * s, z], tag="border", components=[{"type": "SphereCollider", "isTrigger": True, "radius": 0.85 * s}],
                   children=[obj("stone", scale=[1.1, 0.75 if kind == "Boulder" else 1.3, 1], euler=[0, 37 * i, 0],
                                 components=[mesh("sphere", rock, radius=0.8 * s, segments=8)])])
    if kind in ("Stump", "Pile", "Barrel"):
        r, h, c = {"Stump": (0.4, 0.8, wood), "Pile": (0.14, 1.2, "#5A4128"), "Barrel": (0.4, 1.0, "#7A5230")}[kind]
        return obj(name, pos=[x, h / 2, z], children=[
            border("wrap", [0, 0, 0], [2 * r + 0.1, h + 0.05, 2 * r + 0.1], visible=mesh("cylinder", c, radius=r, height=h, segments=10))])
    if kind in ("Crate", "Bale"):
        s = 0.9
        body = mesh("box", "#A87C4F", size=[s, s, s]) if kind == "Crate" else \
            mesh("cylinder", "#E0C068", radius=0.55, height=1.2, segments=14)
        return obj(name, pos=[x, s / 2, z], euler=[0, 0, 90] if kind == "Bale" else [0, 20 * i + 10, 0], children=[
            border("wrap", [0, 0, 0], [1.3, 1.3, 1.3] if kind == "Bale" else [s + 0.1] * 3, visible=body)])
    if kind in ("Bush", "Snowbank"):
        colour = "#3E7C3A" if kind == "Bush" else earth
        return obj(name, pos=[x, 0.4, z], scale=[1.2, 0.8, 1.0], components=[mesh("sphere", colour, radius=0.7, segments=10)])
    if kind == "Cactus":
        return obj(name, pos=[x, 0, z], children=[
            obj("stem", pos=[0, 1.2, 0], components=[mesh("cylinder", "#4E8A3E", radius=0.22, height=2.4, segments=8)]),
            obj("top", pos=[0, 2.4, 0], components=[mesh("sphere", "#4E8A3E", radius=0.22, segments=8)]),
            border("wrap", [0, 1.2, 0], [0.5, 2.5, 0.5])])
    if kind == "Pine":
        h = 6.0
        crown = "#1E4630" if place == "snow" else "#24532C"
        return obj(name, pos=[x, 0, z], children=[
            obj("trunk", pos=[0, 0.9, 0], components=[mesh("cylinder", "#4A2F1B", radius=0.16, height=1.8, segments=6)]),
            obj("crown", pos=[0, 3.6, 0], components=[mesh("cone", crown, radius=1.2, height=4.8, segments=8)])])
    if kind == "AppleTree":
        t = tree(name, [x, 0, z], 4.5, crown="#D9822B")
        return t
    raise ValueError(kind)


def line_features(n, place, d, tx, ty):
    """What lies by the line of fire of level n: each across it or a pair either side of it."""
    if n not in LAYOUTS: return []
    colours = PALETTE[place]
    yaw = facing(tx, d)
    out = []
    ux, uz = tx / math.hypot(tx, d), d / math.hypot(tx, d)
    start = (0.35, 1.23, 1.0)
    for kind, f in LAYOUTS[n][3]:
        x, z = tx * f, d * f
        line_y = start[1] + (ty - start[1]) * f
        if kind in ACROSS:
            out.append(across(kind, x, z, yaw, colours, line_y))
        else:
            gap = SIDE_GAP[kind]
            for i, s in enumerate((-1, 1)):
                # Off the line, square to it; the pair steps a little apart along it.
                px, pz = x + s * gap * uz + ux * 0.6 * s, z - s * gap * ux + uz * 0.6 * s
                out.append(beside(kind, i, round(px, 3), round(pz, 3), colours, place))
    return out


def footprints(n, d, tx):
    """(x, z, radius) of the ground the layout uses, for the place's scatter to leave free."""
    out = []
    if n not in LAYOUTS: return out
    if LAYOUTS[n][2]: out.append((tx, d, 7.0))
    for kind, f in LAYOUTS[n][3]:
        if kind in ("Ditch", "Stream", "Moat"): out.append((None, d * f, 2.5))
        else: out.append((tx * f, d * f, 5.0 if kind in ACROSS else 3.5))
    return out
