"""What the content generators share: where they write and how a file is written, the object and
mesh records, vector and rotation helpers, the dialogs' palette and UI widgets, the scene objects
several scenes carry (the ads controller, the music and sound players, the wind indicator, the wind
board's compass and the streamers on the range) and what
several generators know of every level (its number range, the hits it asks for, its target's
distance).

Every generator writes under the game's resources/ by default. With QF_RESOURCES_OUT set to a
directory it writes there instead, with the same layout (Scenes/, Level/, Levels/, Dialog/, ...),
so a run can be compared with the committed files without touching them."""
import json
import math
import os

RESOURCES = os.environ.get("QF_RESOURCES_OUT") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def out_path(rel):
    """The path of `rel` under the output root, its folder made if missing."""
    path = os.path.join(RESOURCES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_json(rel, data):
    """`data` as JSON (one-space indent, UTF-8 text as it is, a newline at the end)."""
    with open(out_path(rel), "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def write_text(rel, text):
    with open(out_path(rel), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


# ---------------------------------------------------------------- object and mesh records
def rnd(v, n=6): return [round(x, n) for x in v]


def obj(name, pos=None, rot=None, euler=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    if pos is not None: o["position"] = rnd(pos)
    if rot is not None: o["rotation"] = rnd(rot, 7)
    if euler is not None: o["euler"] = rnd(euler, 4)
    if scale is not None: o["scale"] = scale if isinstance(scale, (int, float)) else rnd(scale)
    if components: o["components"] = components
    if children: o["children"] = children
    o.update(extra)
    return o


def mesh(kind, color, **kw):
    c = {"type": "MeshRenderer", "mesh": kind, "color": color}
    c.update(kw)
    return c


# ---------------------------------------------------------------- vectors and rotations
# Quaternions (x, y, z, w); rotation of v is q v q*
def qmul(a, b):
    x1, y1, z1, w1 = a
    x2, y2, z2, w2 = b
    return [w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2, w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
            w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2, w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2]
def conj(q): return [-q[0], -q[1], -q[2], q[3]]
def rot(q, v): return qmul(qmul(q, [v[0], v[1], v[2], 0.0]), conj(q))[:3]
def add(a, b): return [a[i] + b[i] for i in range(3)]
def sub(a, b): return [a[i] - b[i] for i in range(3)]
def mul(a, k): return [x * k for x in a]


# ---------------------------------------------------------------- the dialogs' palette and UI widgets
# Palette: night-blue boxes, warm gold titles, clear button colours.
PANEL = "#1B263BF2"
PANEL_EDGE = "#FFD166"
INSET = "#0D1B2ACC"
TITLE = "#FFD166"
BODY = "#E0E6ED"
MUTED = "#9FB3C8"
GO = "#2A9D8F"       # go on / yes / play
STOP = "#E76F51"     # leave / give up / no
NEUTRAL = "#457B9D"  # anything else
GEM = "#8E44AD"      # pay with gems
VIDEO = "#F4A261"    # watch a video


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def safe(o):
    """Keeps a UI object inside the screen's safe area (away from a notch or rounded corners): its
    anchors take the safe part of its parent. Its first component is its RectTransform."""
    o["components"][0]["safeArea"] = True
    return o


# Every scene's canvas: the 1280x720 reference scaled by the smaller of the window's two ratios
# (expand), so the reference always fits and other shapes add room at the edges.
CANVAS = {"type": "Canvas", "sortOrder": 0, "screenMatchMode": 1}
# Every scene's camera keeps at least the width of view it has at 16:9: a 4:3 window sees more
# above and below instead of losing the sides.
KEEP_WIDTH = 1.7777


def image(color, radius=0, raycast=True, **extra):
    d = {"type": "Image", "color": color, "cornerRadius": radius}
    if not raycast:
        d["raycastTarget"] = False
    d.update(extra)
    return d


def text(value, size, color=BODY, bold=False, align=4, best_fit=False, min_size=10):
    d = {"type": "Text", "text": value, "fontSize": size, "fontStyle": 1 if bold else 0, "alignment": align,
         "color": color, "raycastTarget": False}
    if best_fit:
        d.update({"bestFit": True, "minSize": min_size, "maxSize": size})
    return d


def label(name, value, pos, size, font, color=BODY, bold=False, align=4, best_fit=True):
    return {"name": name, "components": [rect(pos=pos, size=size), text(value, font, color, bold, align, best_fit)]}


def button(name, caption, action, pos, size, color, font=None, active=True):
    font = font or int(size[1] * 0.42)
    b = {"name": name, "components": [
        rect(pos=pos, size=size),
        image(color, radius=min(size) * 0.3),
        {"type": "Button", "onClick": [action],
         "normalColor": "#FFFFFF", "highlightedColor": "#F0F0F0", "pressedColor": "#BDBDBD"}],
        "children": [{"name": "caption", "components": [
            rect((0, 0), (1, 1), size=(-12, -8)), text(caption, font, "#FFFFFF", True, best_fit=True)]}]}
    if not active:
        b["active"] = False
    return b


def panel(size, children, end_scale=1.0):
    """The dialog box: a rounded panel with a gold rim (a slightly larger box behind it).

    The rim and the corners are sized for the dialog's end scale so that every dialog shows the
    same 4 px rim and 36 px corners on a 1280x720 screen."""
    rim = round(4 / end_scale, 1)
    radius = round(36 / end_scale, 1)
    return {"name": "panel", "components": [rect(size=size), image(PANEL_EDGE, radius + rim, raycast=True)],
            "children": [{"name": "face", "components": [rect((0, 0), (1, 1), size=(-2 * rim, -2 * rim)),
                                                         image(PANEL, radius)],
                          "children": children}]}


# ---------------------------------------------------------------- scene objects several scenes carry
# The ads ids are placeholders: the real ones are the publisher's settings, not code.
ADS_CONTROLLER = {"type": "AdsController",
                  "android_APP_ID": "ADS_APP_ID_PLACEHOLDER", "android_BANNER_ID": "ADS_BANNER_UNIT_PLACEHOLDER",
                  "android_INTERTITIAL_ID": "ADS_INTERSTITIAL_UNIT_PLACEHOLDER",
                  "android_REWARD_ID": "ADS_REWARD_UNIT_PLACEHOLDER",
                  "testDevice1": "00000000000000000000000000000000", "testDevice2": "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}


# The music and sound players, placed in every scene the game can start in. The first copy the game
# creates lives for the whole run; the copies in later scenes remove themselves. The clip names are
# the game's own sounds (audio/GameSounds.h).
EFFECTS = ["buttonTap", "getUpArrow", "shootArrow", "rightShoot", "bullseye", "wrongShoot", "star1", "star2", "star3",
           "levelWin", "levelFailed", "timeWarning"]


def source(**kw):
    # The players start every sound themselves.
    c = {"type": "AudioSource", "playOnAwake": False}
    c.update(kw)
    return c


def players():
    music = {"name": "MusicManager", "components": [
        source(loop=True, volume=0.5),
        {"type": "MusicManager", "MusicAudioSource": "MusicManager", "levelMusic": "levelMusic",
         "mapMusic": "mapMusic"}]}
    sound = dict({"type": "SoundManager", "SoundAudioSource": "SoundManager/effects",
                  "TimerAlertAudioSource": "SoundManager/timerAlert"}, **{n: n for n in EFFECTS})
    sounds = {"name": "SoundManager", "components": [sound],
              "children": [{"name": "effects", "components": [source()]},
                           {"name": "timerAlert", "components": [source()]}]}
    return [music, sounds]


def wind_indicator(pos=(3.2, 2.9, 9)):
    """The 3D wind indicator: an arrow that turns with the wind and its two particle streams. The
    streams start 6 m upwind of it (its local +y; the arrow points down its -y) and blow along
    the arrow, so the streaks and leaves cross the range the way the wind carries the arrow."""
    streak = {"type": "ParticleSystem", "playOnAwake": False, "loop": True, "duration": 2, "startLifetime": 0.8,
              "startSpeed": 40, "startSize": 0.06, "startColor": "#FFFFFFAA", "emissionRate": 40, "shape": 0,
              "shapeAngle": 4, "shapeRadius": 6, "colorOverLifetime": True, "colorOverLifetimeStart": "#FFFFFFAA",
              "colorOverLifetimeEnd": "#FFFFFF00", "maxParticles": 200}
    leaves = dict(streak, startColor="#C9E265", colorOverLifetimeStart="#C9E265FF", colorOverLifetimeEnd="#C9E26500",
                  startSize=0.1, emissionRate=12, startLifetime=1.5)
    return obj("WindIndicator", pos=list(pos), active=False, children=[
        obj("arrowBody", pos=[0, 0.25, 0], components=[mesh("box", "#9BE7FF", size=[0.12, 0.6, 0.04], emission="#203848")]),
        obj("arrowHead", pos=[0, -0.12, 0], euler=[0, 0, 180], components=[mesh("cone", "#9BE7FF", radius=0.2, height=0.3,
                                                                              emission="#203848", segments=3)]),
        obj("WindParticles1", pos=[0, 6, 8], euler=[90, 0, 0], components=[streak]),
        obj("WindParticles2", pos=[0, 6, 8], euler=[90, 0, 0], components=[leaves]),
    ])


# The needles of the wind board's compass, one per wind direction (AirMode order), drawn pointing
# up their own rect: the board's WindCompass turns the shown one to where the wind carries the
# arrow on screen. At rest (the camera looking straight down the range) they show the drift of
# left_bottom, left, left_top, top, right_top, right and right_bottom.
NEEDLE_REST = [45, 90, 135, 180, -135, -90, -45]   # degrees clockwise from up
NEEDLE = "#9BE7FF"


def wind_compass(centre_y, diameter=60):
    """The wind board's compass, centred `centre_y` above the board's centre: a dial whose hub is
    the aim, the seven needles (named wind0 ... wind6, all hidden: the level shows one) and the
    hub on top of them. Returns the board's children and the needles' names."""
    def part(name, pos, size, colour, radius, euler=None):
        return obj(name, euler=euler, components=[rect(pos=pos, size=size), image(colour, radius, raycast=False)])
    length = diameter - 8
    tip = length / 2
    arm, width, spread = 16, 5, 40
    ax, ay = arm / 2 * math.sin(math.radians(spread)), tip - arm / 2 * math.cos(math.radians(spread))
    def needle(i):
        return obj(f"wind{i}", euler=[0, 0, -NEEDLE_REST[i]], active=False,
                   components=[rect(pos=(0, centre_y), size=(16, length))], children=[
            part("shaft", (0, -3), (width, length - 8), NEEDLE, width / 2),
            part("headLeft", (round(-ax, 2), round(ay, 2)), (width, arm), NEEDLE, width / 2, euler=[0, 0, -spread]),
            part("headRight", (round(ax, 2), round(ay, 2)), (width, arm), NEEDLE, width / 2, euler=[0, 0, spread]),
            part("tail", (0, -tip + 2), (12, 4), NEEDLE + "99", 2),
        ])
    dial = obj("dial", components=[rect(pos=(0, centre_y), size=(diameter, diameter)),
                                   image("#9BE7FF40", diameter / 2, raycast=False)], children=[
        part("face", (0, 0), (diameter - 4, diameter - 4), "#0D1B2A", diameter / 2 - 2),
        part("ring", (0, 0), (diameter * 0.42, diameter * 0.42), "#FFEE5533", diameter * 0.21)])
    hub = part("hub", (0, centre_y), (9, 9), "#FFEE55", 4.5)
    return [dial] + [needle(i) for i in range(7)] + [hub], [f"wind{i}" for i in range(7)]


# A streamer on a pole beside the range: striped pieces hung one on the other from the pole's top,
# hanging straight down in calm air; its WindFlag leans and flutters them with the wind.
STREAMER = [("#E63946", "#3A0E12"), ("#F4F1E8", "#3A3936")]


def wind_flag(name, pos, height=3.2, pieces=6, piece=0.26, width=0.36, tip_width=0.12):
    chain = None
    paths = []
    for k in reversed(range(pieces)):
        w = width + (tip_width - width) * k / (pieces - 1)
        colour, glow = STREAMER[k % 2]
        kids = [obj("cloth", pos=[0, -piece / 2, 0], components=[
            mesh("box", colour, size=rnd([w, piece * 1.04, 0.015], 4), emission=glow, castShadows=False)])]
        if chain: kids.append(chain)
        chain = obj(f"piece{k}", pos=[0, 0 if k == 0 else -piece, 0], children=kids)
    for k in range(pieces):
        paths.append("/".join([name] + [f"piece{j}" for j in range(k + 1)]))
    chain["position"] = rnd([0, height, -0.06])
    return obj(name, pos=list(pos), components=[{"type": "WindFlag", "cloth": paths}], children=[
        obj("pole", pos=[0, height / 2, 0], components=[mesh("cylinder", "#5A4632", radius=0.045, height=height, segments=8)]),
        obj("knob", pos=[0, height + 0.05, 0], components=[mesh("sphere", "#D9B36C", radius=0.08, segments=8)]),
        chain,
    ])


# ---------------------------------------------------------------- every level
LEVELS = range(1, 36)

# Levels whose targets are moved by their scripts (drop, slide, tumble, bounce, wander, fall).
MOVING = {26, 27, 31, 32, 33, 34, 35}
# Scoring hits they ask for: a target that moves is hit far less often than one that stands (the
# practised player of the aim bot hits a quarter to two thirds of its arrows there, against two
# thirds to nine in ten on the still targets of the same stretch), so fewer hits, not many more arrows.
MOVING_HITS = {26: 4, 27: 4, 31: 5, 32: 5, 33: 6, 34: 7, 35: 6}


def t(n):
    return (n - 1) / 34.0                  # 0 at level 1, 1 at level 35


def target_hits(n):
    """Scoring hits required: 3 at level 1 rising to 10 on still targets."""
    return MOVING_HITS[n] if n in MOVING else 3 + round(t(n) * 7)


def distance(n):
    """Metres from the archer to the target of level n."""
    return round(20 + 26 * (n - 1) / 34, 1)


# ---------------------------------------------------------------- the reticle
# The aim marker's look, the level's reticle and the practice range's marker alike: a yellow ring
# and a red dot, each edged by a dark line, the ring also by a light one outside, so that it reads
# on any ring of a target and on sky, grass, sand, snow and night, and leaves the middle open on
# what it aims at. Drawn over the scene (no surface hides it), unlit. The bands do not overlap: the
# order they are drawn in does not matter.
RETICLE_DARK = "#16181D"
RETICLE_LIGHT = "#F6F6F0"
RETICLE_BANDS = [  # name, colour, inner radius, outer radius (inner 0: a disc)
    ("dot", "#FF3B30", 0.0, 0.6), ("dotEdge", RETICLE_DARK, 0.6, 1.0),
    ("ringEdgeInner", RETICLE_DARK, 2.9, 3.3), ("ring", "#FFEE55", 3.3, 3.95),
    ("ringEdge", RETICLE_DARK, 3.95, 4.35), ("ringHalo", RETICLE_LIGHT, 4.35, 4.75),
]


def reticle_pieces():
    pieces = []
    for name, colour, inner, outer in RETICLE_BANDS:
        shape = mesh("disc", colour, radius=outer, segments=24) if inner == 0 else \
            mesh("ring", colour, radius=outer, innerRadius=inner, segments=48)
        shape.update(unlit=True, overlay=True, castShadows=False, receiveShadows=False)
        pieces.append(obj(name, components=[shape]))
    return pieces
