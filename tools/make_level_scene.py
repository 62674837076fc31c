#!/usr/bin/env python3
"""Writes the level scene (resources/Scenes/Level.json), the arrow (resources/Gameplay/arrow.json)
and, through make_sceneries.py, the scenery of every level (resources/Levels/). The scene has no
light or sky of its own: each scenery brings the look of its place.

The bow hangs in front of the camera at a fixed pose and is scaled so that a flying arrow keeps
its size when it sticks (its scale becomes (2, 5, 2) in the target). The bow and arrow geometry
below is laid out in camera space and converted into the bow's own units here."""
import math

import make_sceneries
import level_tuning
from bow_patterns import PATTERNS
from gen_common import ADS_CONTROLLER, add, conj, mesh, mul, obj, players, qmul, rnd, rot, sub, wind_indicator, write_json


BOW_ROT = [-0.2621725, -0.6356248, -0.2384261, 0.6858569]
BOW_POS = [0.35, -0.37, 0.9775133]
BOW_SCALE = 66.2              # arrow scale (0.0297, 0.0755, 0.0146) x 66.2 ~ (2, 5, 1)
RAISED_POS = [0.006500009, -0.0001400004, 0.004100001]
RAISED_ROT = [-0.5554526, -0.4344462, 0.4657379, -0.5346186]
U = 1.0 / BOW_SCALE           # metres -> bow units
# Arrow model units: 1 unit along y is 5 m in flight; 1 unit along x about 2 m.
A = 1.0 / 5.0

def bow_local(cam_point):
    return mul(rot(conj(BOW_ROT), sub(cam_point, BOW_POS)), U)

# Where the raised arrow lies, in camera space.
ARROW_ROT_CAM = qmul(BOW_ROT, RAISED_ROT)
AXIS = rot(ARROW_ROT_CAM, [0, 1, 0])
ARROW_ORIGIN_CAM = add(BOW_POS, rot(BOW_ROT, mul(RAISED_POS, BOW_SCALE)))
GRIP_CAM = add(ARROW_ORIGIN_CAM, mul(AXIS, 0.15))
GRIP = bow_local(GRIP_CAM)      # in bow units; the bow's local +X runs along the arrow

# ---------------------------------------------------------------- the bow
# What stays a pattern's own colour (the nocks, the grip wrap) is tagged "trim"; the bow material
# of the pattern in use paints every other mesh of the shown model at level start, so the model's
# own colour for those parts is only the unpainted wood.
UNPAINTED = "#9E9E9E"
TRIM = "trim"

def limb(name, sign, thick, bulge):
    # A curved limb from the grip up (or down) to its tip behind the grip (the string side, -X),
    # drawn as tapering segments along a curve that first bows forward.
    base, ctrl, tip = [0.0, sign * 0.11, 0.0], [bulge, sign * 0.42, 0.0], [-0.16, sign * 0.62, 0.0]
    def at(t):
        return [(1 - t) ** 2 * base[i] + 2 * (1 - t) * t * ctrl[i] + t * t * tip[i] for i in range(3)]
    parts = []
    n = 4
    for k in range(n):
        a, b = at(k / n), at((k + 1) / n)
        mid = mul(add(a, b), 0.5)
        d = sub(b, a)
        length = math.hypot(d[0], d[1])
        angle = math.degrees(math.atan2(-d[0], d[1]))  # turns +Y onto the segment
        r = thick * (1.0 - 0.45 * (k + 0.5) / n)
        parts.append(obj(f"segment{k}", pos=add(GRIP, mul(mid, U)), euler=[0, 0, angle],
                         components=[mesh("cylinder", UNPAINTED, radius=r * U, height=length * U * 1.04, segments=12)]))
    return obj(name, children=parts)

def nock(p, sign):
    if p["tip"] == "cone":  # a horn point continuing the limb outwards
        shape = mesh("cone", p["trim"], radius=0.016 * U, height=0.05 * U, segments=10)
        return obj("nock", tag=TRIM, euler=[0, 0, 0 if sign > 0 else 180], components=[shape])
    return obj("nock", tag=TRIM, components=[mesh("sphere", p["trim"], radius=0.015 * U, segments=10)])

def bow_pattern(n, p):
    # Children 0 and 1 are the string's ends; each carries its nock.
    top = add(GRIP, mul([-0.16, 0.62, 0.0], U))
    bottom = add(GRIP, mul([-0.16, -0.62, 0.0], U))
    thick = 0.021 - 0.0005 * (n - 1)
    return obj(f"BowPattern{n}", active=(n == 1), children=[
        obj("topAnchor", pos=top, children=[nock(p, +1)]),
        obj("bottomAnchor", pos=bottom, children=[nock(p, -1)]),
        obj("riser", pos=GRIP, components=[mesh("box", UNPAINTED, size=rnd([0.05 * U, 0.26 * U, 0.045 * U], 8))],
            children=[obj("grip", tag=TRIM, components=[
                mesh("box", p["trim"], size=rnd([0.056 * U, 0.1 * U, 0.051 * U], 8))])]),
        limb("upperLimb", +1, thick, p["bulge"]),
        limb("lowerLimb", -1, thick, p["bulge"]),
    ])

def bow():
    string = {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]], "useWorldSpace": True,
              "startWidth": 0.003, "endWidth": 0.003, "startColor": "#EDE6D6", "endColor": "#EDE6D6"}
    children = [bow_pattern(i + 1, p) for i, p in enumerate(PATTERNS)]
    children += [obj("line1", components=[string]), obj("line2", components=[dict(string)])]
    return obj("BOW", pos=BOW_POS, rot=BOW_ROT, scale=BOW_SCALE, children=children, components=[
        {"type": "Bow", "line1": "Main Camera/BOW/line1", "line2": "Main Camera/BOW/line2",
         "arrowTemplate": "Gameplay/arrow", "force": level_tuning.force(1),
         "reticalDistance": level_tuning.retical_distance(1),
         "bowMat": [p["bow"] for p in PATTERNS],
         "arrowMat": [p["shaft"] for p in PATTERNS],
         "bowPattern": [f"Main Camera/BOW/BowPattern{i}" for i in range(1, 6)]},
    ])

# ---------------------------------------------------------------- the arrow
# Arrow model units: 1 unit along y is 5 m in flight (A); the shaft is 0.8 m long, about 9 mm thick
# so that it stays visible in the target from the camera. A flying arrow casts no shadow: at its
# speed nobody sees one, and a moving caster would redraw the shadow map every frame of the flight.
SHAFT_LENGTH = 0.8 * A
SHAFT_RADIUS = 0.0045

def arrow_mesh():
    # The shaft: the arrow material of the pattern in use paints it on every new arrow.
    return obj("arrowMesh", components=[mesh("cylinder", UNPAINTED, radius=SHAFT_RADIUS, height=SHAFT_LENGTH, segments=10,
                                             castShadows=False)])

def arrow_pattern(n, p):
    # The decoration of pattern n: head, cresting band and vanes; only the one in use is shown.
    r = SHAFT_RADIUS
    vanes = []
    for i in range(p["vanes"]):
        blade = mesh(p["vane"], p["fletch"], size=[0.016, 0.11 * A, 0.004], radius=0.016, castShadows=False)
        vanes.append(obj(f"vane{i}", pos=[0, -0.33 * A, 0], euler=[0, i * 360.0 / p["vanes"], 0], children=[
            obj("blade", pos=[0.012, 0, 0], components=[blade])]))
    crest = obj("crest", pos=[0, -0.22 * A, 0], components=[
        mesh("cylinder", p["crest"], radius=r * 1.25, height=0.05 * A, segments=10, castShadows=False)])
    head = obj("head", pos=[0, 0.41 * A, 0], components=[
        mesh("cone", p["head"], radius=r * 2.2, height=0.05 * A, segments=12, castShadows=False)])
    return obj(f"pattern{n}", active=(n == 1), children=[head, crest] + vanes)

def arrow():
    # The arrow lies on the bow (the template's pose) a little below and behind its raised pose.
    rest_pos = add(RAISED_POS, mul([-0.05, -0.06, 0.0], U))
    tilt = [math.sin(math.radians(-6) / 2), 0, 0, math.cos(math.radians(-6) / 2)]
    rest_rot = qmul(RAISED_ROT, tilt)
    reticle = obj("reticle", active=False, children=[
        obj("ring", components=[mesh("ring", "#FFEE55", radius=4.0, innerRadius=3.3, unlit=True, castShadows=False,
                                     segments=40)]),
        obj("dot", components=[mesh("disc", "#FF3B30", radius=0.7, unlit=True, castShadows=False, segments=20)]),
    ])
    laser = obj("laser", pos=[0, 0.4 * A, 0], components=[
        {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 2, 0]], "useWorldSpace": False,
         "startWidth": 0.004, "endWidth": 0.001, "startColor": "#FF3B30CC", "endColor": "#FF3B3000"}])
    children = [obj("end", pos=[0, -0.4 * A, 0]), reticle, laser, arrow_mesh()]
    children += [arrow_pattern(i + 1, p) for i, p in enumerate(PATTERNS)]
    return obj("arrow", pos=rest_pos, rot=rest_rot, children=children, components=[
        {"type": "bollet", "laserLine": "arrow/laser", "reticalPointer": "arrow/reticle",
         "arrowPattern": [f"arrow/pattern{i}" for i in range(1, 6)]},
        {"type": "BoxCollider", "size": rnd([0.008 * A * 2.5, 0.8 * A, 0.016 * A * 2.5], 6)},
        {"type": "Rigidbody", "mass": 1.0, "useGravity": False},
    ])

# ---------------------------------------------------------------- the scene
def hud():
    def rt(anchor, pos, size, pivot=None):
        c = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}
        if pivot: c["pivot"] = pivot
        return c
    def label(text, size, colour="#FFFFFF", align=4, bold=False):
        c = {"type": "Text", "text": text, "fontSize": size, "color": colour, "alignment": align, "raycastTarget": False}
        if bold: c["fontStyle"] = 1
        return c
    def panel(colour="#1B263BCC", radius=18):
        return {"type": "Image", "color": colour, "cornerRadius": radius, "raycastTarget": False}
    stretch = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    wind_glyphs = ["↗", "→", "↘", "↓", "↙", "←", "↖"]
    winds = [obj(f"wind{i}", active=False, components=[rt([0.5, 0.5], [0, -12], [60, 60]), label(g, 44, "#9BE7FF", bold=True)])
             for i, g in enumerate(wind_glyphs)]
    return obj("Canvas", components=[
        {"type": "Canvas", "sortOrder": 0},
        {"type": "UIManager"},
        {"type": "GamePlayUIData", "txtTargetPoint": "Canvas/TargetPanel/txtTargetPoint",
         "txtLeftArrow": "Canvas/ArrowPanel/txtLeftArrow", "timePanel": "Canvas/TimePanel",
         "autoShootProgressbar": "Canvas/AutoShoot/fill", "settinButton": "Canvas/SettingButton",
         "windBoard": "Canvas/WindBoard", "txtwindInfo": "Canvas/WindBoard/txtwindInfo",
         "wind_particles": [f"Canvas/WindBoard/wind{i}" for i in range(7)]},
    ], children=[
        obj("Overlay", components=[stretch]),
        obj("ArrowPanel", components=[rt([0, 1], [140, -52], [230, 74]), panel()], children=[
            obj("icon", components=[rt([0, 0.5], [44, 0], [60, 60]), label("➶", 40, "#FFD166")]),
            obj("txtLeftArrow", components=[rt([0, 0.5], [140, 0], [120, 64]), label("0", 40, bold=True)]),
        ]),
        obj("TimePanel", active=False, components=[rt([0, 1], [140, -52], [230, 74]), panel()], children=[
            obj("txtTime", components=[rt([0.5, 0.5], [16, 0], [170, 64]), label("00:00", 38, bold=True)]),
            obj("icon", components=[rt([0, 0.5], [34, 0], [50, 50]), label("◷", 34, "#FFD166")]),
        ]),
        obj("TargetPanel", components=[rt([0.5, 1], [0, -52], [250, 74]), panel()], children=[
            obj("caption", components=[rt([0, 0.5], [70, 0], [120, 50]), label("TARGET", 24, "#CFE8FF", bold=True)]),
            obj("txtTargetPoint", components=[rt([1, 0.5], [-54, 0], [80, 64]), label("0", 40, bold=True)]),
        ]),
        obj("SettingButton", components=[rt([1, 1], [-56, -52], [74, 74]),
                                         {"type": "Image", "color": "#1B263BCC", "cornerRadius": 37},
                                         {"type": "Button"}], children=[
            obj("gear", components=[rt([0.5, 0.5], [0, 2], [70, 70]), label("⚙", 46)]),
        ]),
        obj("WindBoard", active=False, components=[rt([1, 1], [-110, -170], [190, 130]), panel("#0D1B2ACC")], children=[
            obj("caption", components=[rt([0.5, 1], [0, -18], [180, 30]), label("WIND", 20, "#9BE7FF", bold=True)]),
            obj("txtwindInfo", components=[rt([0.5, 0], [0, 22], [180, 36]), label("0km/h", 26, bold=True)]),
        ] + winds),
        obj("AutoShoot", components=[rt([0.5, 0], [0, 34], [420, 18]), {"type": "Image", "color": "#00000088", "cornerRadius": 9,
                                                                       "raycastTarget": False}], children=[
            obj("fill", components=[stretch, {"type": "Image", "color": "#FFB703", "cornerRadius": 9, "fillMethod": 1,
                                               "fillAmount": 1, "raycastTarget": False}]),
        ]),
    ])

# ---------------------------------------------------------------- the HUD's running score
# The level's score so far, a slim pill just under the target panel at the top centre: clear of
# the limit panel on the left and of the settings button and the wind board on the right at 16:9,
# 4:3 and 20:9 alike. Added to the HUD as its last child, so the HUD's own layout above is left
# as it is.
def with_running_score(canvas):
    def rt(pos, size, anchor=(0.5, 0.5)):
        return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": pos,
                "sizeDelta": size}
    def label(text, size, colour, align):
        return {"type": "Text", "text": text, "fontSize": size, "color": colour, "alignment": align, "fontStyle": 1,
                "raycastTarget": False}
    canvas["children"].append(obj("ScorePanel", components=[
        rt([0, -124], [210, 50], anchor=(0.5, 1)),
        {"type": "Image", "color": "#1B263BCC", "cornerRadius": 25, "raycastTarget": False}], children=[
        obj("caption", components=[rt([18, 0], [90, 40], anchor=(0, 0.5)) | {"pivot": [0, 0.5]}, label("SCORE", 18, "#CFE8FF", 3)]),
        obj("txtRunningScore", components=[rt([-16, 0], [110, 44], anchor=(1, 0.5)) | {"pivot": [1, 0.5]},
                                           label("0", 30, "#FFFFFF", 5)]),
    ]))
    for c in canvas["components"]:
        if c["type"] == "GamePlayUIData":
            c["txtRunningScore"] = "Canvas/ScorePanel/txtRunningScore"
    return canvas

def camera():
    return obj("Main Camera", pos=[0, 1.6, 0], tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 400},
        LEVESTART,
    ], children=[
        obj("hitArea", pos=[0, -0.3, 1.109], components=[{"type": "BoxCollider", "isTrigger": True, "size": [4.0, 3.0, 0.01]}]),
        obj("BACK", pos=[-0.84, 0.31, 0.95], children=[
            obj("sign", components=[mesh("disc", "#1B263B", radius=0.06, unlit=True, castShadows=False)]),
            obj("glyph", pos=[0, 0, -0.002], euler=[0, 0, 90], components=[mesh("cone", "#FFFFFF", radius=0.03, height=0.045, unlit=True,
                                                                            castShadows=False, segments=3)]),
        ], components=[{"type": "BoxCollider", "isTrigger": True, "size": [0.13, 0.13, 0.01]}]),
        bow(),
    ])

# The level-start flight: from high above the range down to the resting pose behind the bow.
LEVESTART = {"type": "Animation", "playAutomatically": False, "clip": "levestart", "clips": [
    {"name": "levestart", "wrap": "once", "interpolation": "smooth", "tracks": [
        {"property": "position", "keys": [[0, [6, 16, -18]], [1.3, [2.5, 7, -7]], [2.6, [0, 1.6, 0]]]},
        {"property": "euler", "keys": [[0, [34, -14, 0]], [1.3, [22, -8, 0]], [2.6, [0, 0, 0]]]},
    ]}]}

def scene():
    return {"objects": [
        obj("DialogLoader", components=[{"type": "DialogLoader"}]),
        # The ads ids are placeholders: the real ones are the publisher's settings, not code.
        obj("AdsController", components=[ADS_CONTROLLER]),
        obj("AnalyticsController", components=[{"type": "AnalyticsController"}]),
        obj("GemController", components=[{"type": "GemController"}]),
    ] + players() + [
        camera(),
        obj("LevelManager", components=[
            {"type": "LevelScenery"},
            {"type": "LevelManager", "levestart": "levestart", "speedVal_Min": 20, "speedVal_Max": 140,
             "airHandler": "WindIndicator",
             "particles": ["WindIndicator/WindParticles1", "WindIndicator/WindParticles2"]},
            {"type": "ShotTuning",
             "force": [level_tuning.force(n) for n in level_tuning.LEVELS],
             "reticalDistance": [level_tuning.retical_distance(n) for n in level_tuning.LEVELS],
             "speedVal_Min": [level_tuning.wind_range(n)[0] for n in level_tuning.LEVELS],
             "speedVal_Max": [level_tuning.wind_range(n)[1] for n in level_tuning.LEVELS]}]),
        wind_indicator(),
        with_running_score(hud()),
    ]}

def main():
    write_json("Scenes/Level.json", scene())
    write_json("Gameplay/arrow.json", arrow())
    make_sceneries.main()


if __name__ == "__main__":
    main()
