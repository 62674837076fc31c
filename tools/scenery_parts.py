"""The pieces the level sceneries (make_sceneries.py) are built from: the target with its five ring
triggers, border triggers and the closed range, the lean tree, and the sun with the place's sky."""
import math

from gen_common import mesh, obj


# The rings by trigger name (the arrow scores them by these names), outer radius and face colour.
RINGS = [("yello", 0.15, "#F2C230"), ("red", 0.30, "#D0302A"), ("blue", 0.45, "#2F6FD0"),
         ("black", 0.60, "#222222"), ("white", 0.75, "#F4F1E8")]
RING_NAMES = [r[0] for r in RINGS]


def dim(colour, k):
    """A "#RRGGBB" colour times k (an emission that keeps a face readable in the dark)."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (int(r * k), int(g * k), int(b * k))


def target_face(boss_colour="#D9B36C", glow=0.0):
    """The rings, their faces and the straw boss, centred on the holder's origin, facing -Z. With
    `glow` the faces give off that share of their own colour (night levels)."""
    # Trigger discs 1 cm thick, the smallest 2 cm in front of the next, so the first ring an arrow
    # touches is the one it hits. The faces are drawn flat on the boss behind them.
    rings = []
    faces = []
    inner = 0.0
    for i, (rname, radius, colour) in enumerate(RINGS):
        z = -0.02 * (len(RINGS) - 1 - i) - 0.005
        rings.append(obj(rname, pos=[0, 0, z], components=[
            {"type": "CylinderCollider", "isTrigger": True, "radius": radius, "height": 0.01, "axis": 2}]))
        shape = mesh("disc", colour, radius=radius, segments=48) if inner == 0 else \
            mesh("ring", colour, radius=radius, innerRadius=inner, segments=48)
        if glow: shape["emission"] = dim(colour, glow)
        faces.append(obj(rname + "Face", pos=[0, 0, -0.0965 - 0.0005 * i], components=[shape]))
        inner = radius
    # The straw boss is drawn around the triggers (its face in front of them, so a stuck arrow sits
    # in it); what counts as the boss for a miss lies behind the last ring.
    boss_mesh = mesh("disc", boss_colour, radius=0.86, thickness=0.19, segments=48)
    if glow: boss_mesh["emission"] = dim(boss_colour, glow * 0.6)
    boss = obj("boss", pos=[0, 0, 0.0], components=[boss_mesh])
    boss_border = obj("bossBack", pos=[0, 0, 0.105], tag="border", components=[
        {"type": "CylinderCollider", "isTrigger": True, "radius": 0.86, "height": 0.2, "axis": 2}])
    return rings + [boss, boss_border] + faces


def target(name, pos, euler=None, scale=None, legs=True, wood="#6D4C2F", boss_colour="#D9B36C", glow=0.0):
    """A target on its easel: the rings are the stand's direct children (the hit object's parent is
    the stand). Without legs it hangs free (on a frame, a raft, a moving holder)."""
    children = target_face(boss_colour, glow)
    if legs:
        children += [obj(f"leg{i}", pos=[x, -1.05, 0.25], euler=[-12, 0, z], tag="border", components=[
            mesh("box", wood, size=[0.08, 2.3, 0.08]),
            {"type": "BoxCollider", "isTrigger": True, "size": [0.08, 2.3, 0.08]}])
            for i, (x, z) in enumerate([(-0.45, -8), (0.45, 8)])]
        children.append(obj("backLeg", pos=[0, -1.0, 0.75], euler=[25, 0, 0], tag="border", components=[
            mesh("box", "#5C3F26", size=[0.07, 2.3, 0.07]), {"type": "BoxCollider", "isTrigger": True, "size": [0.07, 2.3, 0.07]}]))
    return obj(name, pos=pos, euler=euler, scale=scale, children=children)


def border(name, pos, size, visible=None, **extra):
    """A miss volume; with `visible` (a mesh record) it is also drawn."""
    comps = [{"type": "BoxCollider", "isTrigger": True, "size": size}]
    if visible: comps.insert(0, visible)
    return obj(name, pos=pos, tag="border", components=comps, **extra)


def enclosure(back, side, top=45, front=-20):
    """Closes the range: ground, back, sides, roof and the wall behind the archer, so that every
    arrow ends in a contact. `back` and `side` are distances from the archer in metres."""
    depth = back - front
    mid = (back + front) / 2
    w = 2 * side + 2
    return [
        border("borderGround", [0, -0.25, mid], [w, 0.5, depth + 2]),
        border("borderBack", [0, top / 2 - 5, back], [w, top + 10, 1]),
        border("borderLeft", [-side, top / 2 - 5, mid], [1, top + 10, depth + 2]),
        border("borderRight", [side, top / 2 - 5, mid], [1, top + 10, depth + 2]),
        border("borderTop", [0, top, mid], [w, 1, depth + 2]),
        border("borderFront", [0, top / 2 - 5, front], [w, top + 10, 1]),
    ]


def tree(name, pos, h, trunk="#5B3A21", crown="#2F6B34"):
    return obj(name, pos=pos, children=[
        obj("trunk", pos=[0, h * 0.2, 0], components=[mesh("cylinder", trunk, radius=0.18, height=h * 0.4, segments=8)]),
        obj("crown", pos=[0, h * 0.68, 0], components=[mesh("cone", crown, radius=h * 0.26, height=h * 0.8, segments=10)]),
    ])


def sun(euler, colour, intensity, sky, shadow_distance=60):
    """The place's light and look: `sky` holds the RenderSettings fields (sky gradient, ambient,
    fog). The level scene has no light of its own; the scenery brings it."""
    rs = {"type": "RenderSettings"}
    rs.update(sky)
    return obj("Sun", euler=euler, components=[
        {"type": "Light", "color": colour, "intensity": intensity, "shadows": True, "shadowDistance": shadow_distance},
        rs])


def facing(x, z):
    """The yaw (degrees) that turns an object at (x, z) to face the archer at the origin (its -Z
    towards the camera)."""
    return math.degrees(math.atan2(x, z))
