"""The bow model of the level scene and the practice range: a riser with its grip wrap, two curved
limbs and the string's two ends.

A longbow's limb is one sweep from the riser back to its tip; a recurve's limb sweeps back further
and then curls forward at the tip, and its string lies along the curl from the nock down to the
point where it leaves the limb (that point is the string's end the game draws from).

The model is laid out in camera space (metres) in the bow's plane: `u` runs out along the limbs
from the grip, `v` runs forward (towards the target). The string at rest is the line v = -BRACE.
A scene hands in its frame (grip, limb axis, forward) and a converter from camera space to the
bow object's own space."""
import math

from gen_common import mesh, obj, rnd

BRACE = 0.17          # the string at rest, this far behind the grip
RISER_HALF = 0.12     # the riser reaches this far up and down from the grip
UNPAINTED = "#9E9E9E"  # painted over by the pattern's bow material at level start
TRIM = "trim"          # tag of the parts that keep their own colour (nocks, grip wrap, string wrap)
STRING = "#EDE6D6"


# --- vector and quaternion helpers (x, y, z, w)
def add(a, b): return [a[i] + b[i] for i in range(3)]
def sub(a, b): return [a[i] - b[i] for i in range(3)]
def mul(a, k): return [x * k for x in a]
def dot(a, b): return sum(a[i] * b[i] for i in range(3))
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
def norm(v): return mul(v, 1.0 / math.sqrt(dot(v, v)))


def quat_from_axes(x, y, z):
    """The rotation that turns the unit axes onto x, y, z (orthonormal, right-handed)."""
    m = [[x[0], y[0], z[0]], [x[1], y[1], z[1]], [x[2], y[2], z[2]]]
    t = m[0][0] + m[1][1] + m[2][2]
    if t > 0:
        s = math.sqrt(t + 1.0) * 2
        return [(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s]
    if m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        return [0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s]
    if m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        return [(m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s]
    s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
    return [(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s]


# --- the limb profile in the bow's plane, (u, v) per limb; both limbs are alike
def sweeps(shape):
    """The arcs of one limb, from the riser out: (radius, turn in degrees, tube radius);
    a negative turn bends the limb back towards the string, a positive one forward."""
    if shape == "recurve":
        return [(0.25, -50.0, 0.0125), (0.45, -30.0, 0.0105), (0.09, 120.0, 0.0085)]
    return [(0.5, -35.0, 0.0135), (0.6, -25.0, 0.0105)]


# Where each limb leaves the riser (degrees forward of straight out): the recurve's riser leans
# its limbs forward (deflex) before they sweep back.
START_ANGLE = {"recurve": 12.0, "longbow": 0.0}


def limb_path(shape):
    """The arcs of a limb as (start point, start angle, radius, turn, tube) plus its tip, its tip's
    tangent and the string's end (the rearmost point, where the string leaves the limb)."""
    p, a = [0.0, RISER_HALF - 0.01], math.radians(START_ANGLE[shape])
    arcs, rear = [], None
    for radius, turn, tube in sweeps(shape):
        arcs.append((p, a, radius, turn, tube))
        side = 1.0 if turn > 0 else -1.0
        n = [-math.sin(a) * side, math.cos(a) * side]
        c = [p[0] + radius * n[0], p[1] + radius * n[1]]
        steps = 24
        for k in range(1, steps + 1):
            b = a + math.radians(turn) * k / steps
            q = [c[0] + radius * math.sin(b) * side, c[1] - radius * math.cos(b) * side]
            if rear is None or q[1] < rear[1]:
                rear = q
        a = a + math.radians(turn)
        p = [c[0] + radius * math.sin(a) * side, c[1] - radius * math.cos(a) * side]
    return arcs, p, a, rear


def limb_root(shape):
    """Where the limb comes out of the riser (the first point of its centre line that reaches
    RISER_HALF out from the grip): the limb bends about this point as the string is drawn."""
    arcs, tip, _, _ = limb_path(shape)
    for start, a, radius, turn, _ in arcs:
        side = 1.0 if turn > 0 else -1.0
        n = [-math.sin(a) * side, math.cos(a) * side]
        c = [start[0] + radius * n[0], start[1] + radius * n[1]]
        for k in range(0, 97):
            b = a + math.radians(turn) * k / 96
            q = [c[0] + radius * math.sin(b) * side, c[1] - radius * math.cos(b) * side]
            if q[0] >= RISER_HALF:
                return q
    return tip


def shift(shape):
    """The offset along v that puts the limb's rearmost point on the string at rest."""
    _, _, _, rear = limb_path(shape)
    return -BRACE - rear[1]


def node(name, at, rot=None, components=None, children=None, scale=None, tag=None):
    """An object of the model at a camera-space point (rot: camera-space rotation; a node with
    children keeps the bow's rotation so that its children can be placed by difference)."""
    assert not (children and rot), name
    return dict(name=name, at=at, rot=rot, components=components, children=children or [], scale=scale, tag=tag)


def emit(n, to_bow, bow_rot, parent=None):
    """The scene object of a node: to_bow(camera point) gives bow coordinates, bow_rot(camera
    rotation) the rotation relative to the bow."""
    here = to_bow(n["at"])
    pos = here if parent is None else sub(here, parent)
    extra = {"tag": n["tag"]} if n["tag"] else {}
    return obj(n["name"], pos=pos, rot=bow_rot(n["rot"]) if n["rot"] else None, scale=n["scale"],
               components=n["components"], children=[emit(c, to_bow, bow_rot, here) for c in n["children"]], **extra)


def build(p, frame, U, body=UNPAINTED):
    """The nodes of one pattern model: topAnchor and bottomAnchor first (the string's ends, the
    game takes them as the model's children 0 and 1), then the riser, the grip and the limbs.
    frame = (grip, limb axis, forward) in camera space; U converts metres to bow units; body is
    the colour of the riser and limbs (the levels paint them with the pattern's bow material)."""
    grip, up, fwd = frame
    side_axis = norm(cross(up, fwd))
    shape = p["shape"]
    arcs, tip, tip_angle, rear = limb_path(shape)
    root = limb_root(shape)
    dv = -BRACE - rear[1]  # the limbs' rearmost points meet the string at rest

    def at(sign, uv):
        return add(grip, add(mul(up, sign * uv[0]), mul(fwd, uv[1] + dv)))

    def axes(sign, angle):
        # The in-plane direction at angle (from straight out towards forward) on either limb.
        return norm(add(mul(up, sign * math.cos(angle)), mul(fwd, math.sin(angle))))

    def limb(name, sign):
        parts = []
        for k, (start, angle, radius, turn, tube) in enumerate(arcs):
            t = axes(sign, angle)
            n = axes(sign, angle + (1.0 if turn > 0 else -1.0) * math.pi / 2)
            centre = add(at(sign, start), mul(n, radius))
            x = mul(n, -1.0)
            parts.append(node(f"sweep{k}", centre, quat_from_axes(x, t, cross(x, t)), scale=[1, 1, 1.7], components=[
                mesh("torus", body, radius=round(radius * U, 8), tubeRadius=round(tube * U, 8), arc=abs(turn),
                     segments=96)]))
        # The limb's own origin is its root, so that the game can bend it there during the draw.
        return node(name, at(sign, root), children=parts)

    def anchor(name, sign):
        end = at(sign, tip)
        tangent = axes(sign, tip_angle)
        rot_tip = quat_from_axes(side_axis, tangent, cross(side_axis, tangent))
        if p["tip"] == "cone":  # a horn point continuing the limb outwards
            kids = [node("nock", add(end, mul(tangent, 0.018)), rot_tip,
                         [mesh("cone", p["trim"], radius=round(0.013 * U, 8), height=round(0.045 * U, 8), segments=10)])]
        else:
            kids = [node("nock", end, rot_tip, [mesh("sphere", p["trim"], radius=round(0.014 * U, 8), segments=10)])]
        here = at(sign, rear)
        if shape == "recurve":
            # The string lies along the curl, from where it leaves the limb up to the nock.
            d = sub(end, here)
            dirn = norm(d)
            kids.append(node("stringWrap", mul(add(end, here), 0.5), quat_from_axes(side_axis, dirn, cross(side_axis, dirn)),
                             [mesh("cylinder", STRING, radius=round(0.0022 * U, 8), height=round(math.sqrt(dot(d, d)) * U, 8),
                                   segments=6)]))
        return node(name, here, children=kids, tag=TRIM)

    riser_rot = quat_from_axes(fwd, up, cross(fwd, up))
    return [anchor("topAnchor", 1), anchor("bottomAnchor", -1),
            node("riser", add(grip, mul(fwd, 0.012)), riser_rot,
                 [mesh("box", body, size=rnd([0.05 * U, 2 * RISER_HALF * U, 0.032 * U], 8))]),
            node("grip", add(grip, mul(fwd, 0.006)), riser_rot,
                 [mesh("box", p["trim"], size=rnd([0.062 * U, 0.1 * U, 0.042 * U], 8))], tag=TRIM),
            limb("upperLimb", 1), limb("lowerLimb", -1)]
