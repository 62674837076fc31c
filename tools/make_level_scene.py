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
import bow_model
from bow_patterns import PATTERNS
from gen_common import (ADS_CONTROLLER, CANVAS, KEEP_WIDTH, add, conj, mesh, mul, obj, players, qmul, reticle_pieces, rnd,
                        rot, safe, sub, wind_compass, wind_flag, wind_indicator, write_json)


BOW_ROT = [-0.2621725, -0.6356248, -0.2384261, 0.6858569]
BOW_POS = [0.35, -0.37, 0.9775133]
BOW_SCALE = 66.2              # arrow scale (0.0297, 0.0755, 0.0146) x 66.2 ~ (2, 5, 1)
RAISED_POS = [0.006500009, -0.0001400004, 0.004100001]
RAISED_ROT = [-0.5554526, -0.4344462, 0.4657379, -0.5346186]
U = 1.0 / BOW_SCALE           # metres -> bow units
# Arrow model units: 1 unit along y is 5 m in flight; 1 unit along x about 2 m.
A = 1.0 / 5.0

def turn_between(a, b):
    """The shortest rotation that turns unit vector a onto unit vector b."""
    c = bow_model.cross(a, b)
    q = [c[0], c[1], c[2], 1.0 + bow_model.dot(a, b)]
    n = math.sqrt(sum(x * x for x in q))
    return [x / n for x in q]

def bow_local(cam_point):
    return mul(rot(conj(BOW_ROT), sub(cam_point, BOW_POS)), U)

# Where the raised arrow lies, in camera space.
ARROW_ROT_CAM = qmul(BOW_ROT, RAISED_ROT)
AXIS = rot(ARROW_ROT_CAM, [0, 1, 0])
ARROW_ORIGIN_CAM = add(BOW_POS, rot(BOW_ROT, mul(RAISED_POS, BOW_SCALE)))

# ---------------------------------------------------------------- the bow
# The camera looks almost along the raised arrow, so a bow in the arrow's own plane would show
# only its edge: the model's plane is turned towards the camera by FACE_TURN (the string still
# meets the arrow's back end on screen). LEAN tilts the limbs' top to the right, as a bow is held,
# and keeps the upper tip clear of the buttons in the corners.
GRIP_AHEAD = 0.24      # the grip, this far ahead of the raised arrow's centre (its head just beyond)
LEAN = 24.0            # degrees from upright
FACE_TURN = 0.55       # how far the bow's forward leans across the line of sight
LEAN_AXIS = [math.sin(math.radians(LEAN)), math.cos(math.radians(LEAN)), 0.0]
ACROSS = [-math.cos(math.radians(LEAN)), math.sin(math.radians(LEAN)), 0.0]   # towards the screen's centre
BOW_FWD = bow_model.norm(add(AXIS, mul(ACROSS, FACE_TURN)))
BOW_UP = bow_model.norm(sub(LEAN_AXIS, mul(BOW_FWD, bow_model.dot(LEAN_AXIS, BOW_FWD))))
GRIP_CAM = add(ARROW_ORIGIN_CAM, mul(AXIS, GRIP_AHEAD))
GRIP = bow_local(GRIP_CAM)
# Where the string at rest crosses the arrow's line on screen: the arrow lies there, nocked.
REST_NOCK_CAM = add(GRIP_CAM, mul(BOW_FWD, -bow_model.BRACE))


def to_bow(cam_point):
    return bow_local(cam_point)


def bow_rot(cam_rot):
    return qmul(conj(BOW_ROT), cam_rot)


def bow_pattern(n, p):
    nodes = bow_model.build(p, (GRIP_CAM, BOW_UP, BOW_FWD), U)
    return obj(f"BowPattern{n}", active=(n == 1), children=[bow_model.emit(k, to_bow, bow_rot) for k in nodes])

def bow():
    string = {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]], "useWorldSpace": True,
              "startWidth": 0.004, "endWidth": 0.004, "startColor": "#EDE6D6", "endColor": "#EDE6D6"}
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
# Arrow model units: 1 unit along y is 5 m in flight (A), 1 unit across about 2 m; the shaft is
# 0.8 m long (the collider's length) and stouter than a real one, and the vanes are broad, so that
# the arrow reads at a glance behind the chasing camera and where it sticks in the target. A flying
# arrow casts no shadow: at its speed nobody sees one, and a moving caster would redraw the shadow
# map every frame of the flight.
SHAFT_LENGTH = 0.8 * A
SHAFT_RADIUS = 0.0068
VANE = [0.026, 0.17 * A, 0.004]   # width out from the shaft, length along it, thickness

def arrow_mesh():
    # The shaft: the arrow material of the pattern in use paints it on every new arrow.
    return obj("arrowMesh", components=[mesh("cylinder", bow_model.UNPAINTED, radius=SHAFT_RADIUS, height=SHAFT_LENGTH, segments=10,
                                             castShadows=False)])

def arrow_pattern(n, p):
    # The decoration of pattern n: head, cresting band and vanes; only the one in use is shown.
    r = SHAFT_RADIUS
    vanes = []
    for i in range(p["vanes"]):
        blade = mesh(p["vane"], p["fletch"], size=VANE, radius=VANE[0], castShadows=False)
        vanes.append(obj(f"vane{i}", pos=[0, -0.31 * A, 0], euler=[0, i * 360.0 / p["vanes"], 0], children=[
            obj("blade", pos=[r + VANE[0] / 2, 0, 0], components=[blade])]))
    crest = obj("crest", pos=[0, -0.22 * A, 0], components=[
        mesh("cylinder", p["crest"], radius=r * 1.25, height=0.05 * A, segments=10, castShadows=False)])
    head = obj("head", pos=[0, 0.41 * A, 0], components=[
        mesh("cone", p["head"], radius=r * 2.0, height=0.06 * A, segments=12, castShadows=False)])
    return obj(f"pattern{n}", active=(n == 1), children=[head, crest] + vanes)


def arrow():
    # The arrow lies on the bow (the template's pose) nocked on the string at rest, along the bow's
    # forward; the get-up draws it back to its raised pose.
    rest_cam = add(REST_NOCK_CAM, mul(BOW_FWD, 0.4))
    rest_pos = bow_local(rest_cam)
    rest_rot = qmul(conj(BOW_ROT), qmul(turn_between(AXIS, BOW_FWD), ARROW_ROT_CAM))
    reticle = obj("reticle", active=False, children=reticle_pieces())
    laser = obj("laser", pos=[0, 0.4 * A, 0], components=[
        {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 2, 0]], "useWorldSpace": False,
         "startWidth": 0.004, "endWidth": 0.001, "startColor": "#FF3B30CC", "endColor": "#FF3B3000"}])
    # The trail: a thin fading streak behind the nock while the arrow flies (ArrowTrail fills it).
    trail = obj("trail", pos=[0, -0.4 * A, 0], components=[
        {"type": "LineRenderer", "positions": [], "useWorldSpace": True,
         "startWidth": 0.01, "endWidth": 0.002, "startColor": "#FFFFFFB3", "endColor": "#FFFFFF00"},
        {"type": "ArrowTrail"}])
    children = [obj("end", pos=[0, -0.4 * A, 0]), reticle, laser, arrow_mesh()]
    children += [arrow_pattern(i + 1, p) for i, p in enumerate(PATTERNS)]
    children.append(trail)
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
    compass, needles = wind_compass(2)
    canvas = obj("Canvas", components=[
        dict(CANVAS),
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
        obj("WindBoard", active=False, components=[rt([1, 1], [-110, -170], [190, 130]), panel("#0D1B2ACC"),
                                                   {"type": "WindCompass", "view": "Main Camera",
                                                    "needles": [f"Canvas/WindBoard/{n}" for n in needles]}], children=[
            obj("caption", components=[rt([0.5, 1], [0, -15], [180, 26]), label("WIND", 18, "#9BE7FF", bold=True)]),
            obj("txtwindInfo", components=[rt([0.5, 0], [0, 19], [180, 32]), label("0km/h", 24, bold=True)]),
        ] + compass),
        obj("AutoShoot", components=[rt([0.5, 0], [0, 34], [420, 18]), {"type": "Image", "color": "#00000088", "cornerRadius": 9,
                                                                       "raycastTarget": False}], children=[
            obj("fill", components=[stretch, {"type": "Image", "color": "#FFB703", "cornerRadius": 9, "fillMethod": 1,
                                               "fillAmount": 1, "raycastTarget": False}]),
        ]),
    ])
    # Every panel and button keeps out of a notch; the overlay still covers the whole screen.
    for child in canvas["children"]:
        if child["name"] != "Overlay":
            safe(child)
    return canvas

BACK_POS = [-0.84, 0.31, 0.95]


def back_anchor(fov=60.0, aspect=16 / 9):
    """Holds the back sign near the screen's top-left corner (inside the safe area) at every window
    shape: as far from the corner, in canvas units, as BACK_POS puts it on a 16:9 screen."""
    tan_v = math.tan(math.radians(fov) / 2)
    ndc_x = BACK_POS[0] / BACK_POS[2] / (tan_v * aspect)
    ndc_y = BACK_POS[1] / BACK_POS[2] / tan_v
    offset = [(ndc_x + 1) / 2 * 1280, (ndc_y - 1) / 2 * 720]
    return {"type": "ScreenAnchor", "anchor": [0, 1], "offset": rnd(offset, 3), "distance": BACK_POS[2]}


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
    canvas["children"].append(safe(obj("ScorePanel", components=[
        rt([0, -124], [210, 50], anchor=(0.5, 1)),
        {"type": "Image", "color": "#1B263BCC", "cornerRadius": 25, "raycastTarget": False}], children=[
        obj("caption", components=[rt([18, 0], [90, 40], anchor=(0, 0.5)) | {"pivot": [0, 0.5]}, label("SCORE", 18, "#CFE8FF", 3)]),
        obj("txtRunningScore", components=[rt([-16, 0], [110, 44], anchor=(1, 0.5)) | {"pivot": [1, 0.5]},
                                           label("0", 30, "#FFFFFF", 5)]),
    ])))
    for c in canvas["components"]:
        if c["type"] == "GamePlayUIData":
            c["txtRunningScore"] = "Canvas/ScorePanel/txtRunningScore"
    return canvas

# ---------------------------------------------------------------- the HUD's hit card
# Where this attempt's arrows went, on a small drawing of the face in the bottom-left corner: clear
# of the aim in the middle, of the limit panel and the back sign above it and of the auto-shoot
# bar at the bottom centre at 16:9, 4:3 and 20:9 alike. Its HitCard places a dot per arrow.
HIT_CARD_FACE = 104    # canvas units across the white ring
HIT_CARD_SIZE = 140    # the backdrop, with room on its rim for the marks of misses


def with_hit_card(canvas):
    from scenery_parts import RINGS
    outer = RINGS[-1][1]
    def disc(name, size, colour):
        return obj(name, components=[{"type": "RectTransform", "sizeDelta": [size, size]},
                                     {"type": "Image", "color": colour, "cornerRadius": size / 2, "raycastTarget": False}])
    # Outer ring first: each smaller disc is drawn over the one before.
    rings = [disc(name + "Ring", round(HIT_CARD_FACE * radius / outer, 2), colour) for name, radius, colour in reversed(RINGS)]
    canvas["children"].append(safe(obj("HitCard", components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [HIT_CARD_SIZE / 2 + 14, HIT_CARD_SIZE / 2 + 26],
         "sizeDelta": [HIT_CARD_SIZE, HIT_CARD_SIZE]},
        {"type": "Image", "color": "#0D1B2ACC", "cornerRadius": HIT_CARD_SIZE / 2, "raycastTarget": False},
        {"type": "HitCard", "face": "Canvas/HitCard/face", "marks": "Canvas/HitCard/marks"}], children=[
        obj("face", components=[{"type": "RectTransform", "sizeDelta": [HIT_CARD_FACE, HIT_CARD_FACE]}], children=rings),
        obj("marks", components=[{"type": "RectTransform", "sizeDelta": [HIT_CARD_FACE, HIT_CARD_FACE]}]),
    ])))
    return canvas


def camera():
    return obj("Main Camera", pos=[0, 1.6, 0], tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 400, "keepWidthBelowAspect": KEEP_WIDTH},
        LEVESTART,
        {"type": "DrawZoom"},
    ], children=[
        obj("hitArea", pos=[0, -0.3, 1.109], components=[{"type": "BoxCollider", "isTrigger": True, "size": [4.0, 3.0, 0.01]}]),
        obj("BACK", pos=BACK_POS, children=[
            obj("sign", components=[mesh("disc", "#1B263B", radius=0.06, unlit=True, castShadows=False)]),
            # A three-sided cone pressed flat onto the disc: a left-pointing triangle that reads
            # the same from either side of the view (the left-handed HUD puts the sign on the right).
            obj("glyph", pos=[0, 0, -0.002], euler=[90, 0, 90], scale=[0.02, 1, 1],
                components=[mesh("cone", "#FFFFFF", radius=0.03, height=0.045, unlit=True,
                                 castShadows=False, segments=3)]),
        # The collider reaches past the drawn disc: a fingertip's 48 dp on a phone down to some 360 dp tall.
        ], components=[{"type": "BoxCollider", "isTrigger": True, "size": [0.16, 0.16, 0.01]}, back_anchor()]),
        bow(),
    ])

# The level-start flight: from high above the range down to the resting pose behind the bow.
LEVESTART = {"type": "Animation", "playAutomatically": False, "clip": "levestart", "clips": [
    {"name": "levestart", "wrap": "once", "interpolation": "smooth", "tracks": [
        {"property": "position", "keys": [[0, [6, 16, -18]], [1.3, [2.5, 7, -7]], [2.6, [0, 1.6, 0]]]},
        {"property": "euler", "keys": [[0, [34, -14, 0]], [1.3, [22, -8, 0]], [2.6, [0, 0, 0]]]},
    ]}]}

# The wind's objects in the range, from the archer's feet.
INDICATOR = (4.6, 3.0, 9)
FLAG_NEAR = [-4.5, 0, 9]
FLAG_FAR = [-6.0, 0, 20]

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
        # Right of the bow's upper limb, where nothing covers it.
        wind_indicator(pos=INDICATOR),
        # Streamers along the left of the range, where the bow leaves the view free.
        wind_flag("RangeFlagNear", FLAG_NEAR),
        wind_flag("RangeFlagFar", FLAG_FAR, height=4.2, pieces=7, piece=0.3, width=0.42),
        with_hit_card(with_running_score(hud())),
    ]}

def main():
    write_json("Scenes/Level.json", scene())
    write_json("Gameplay/arrow.json", arrow())
    make_sceneries.main()


if __name__ == "__main__":
    main()
