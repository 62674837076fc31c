#!/usr/bin/env python3
"""Writes the practice range (resources/Scenes/Practice.json) and its arrow
(resources/Gameplay/practiceArrow.json).

The range is a meadow in the style of the levels: a lane, four straw targets on legs, trees, hay
bales and hills, closed by boundary triggers. The camera stands at (0, 0.05, -9.5), the place the
practice arrow is created at (about 0.35 m right of it, 0.37 m below and 0.95 m ahead) fixes it.

Where each target stands follows from the step data of the range: for every step the arrow's
flight is simulated as the physics runs it (1/60 s steps, gravity 9.81, the impulse of the step's
force along the arrow and its vertical offset, mass 1) and the target's centre is put where that
flight crosses the line from the camera through the aim marker. Aiming the marker at a target's
centre therefore hits it on every step when there is no wind.

target_1 carries what its push on collision needs: a rigid body without gravity, a solid collider
and the target movement component `Main` (--without-target-push leaves them out)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_common import (ADS_CONTROLLER, BODY, CANVAS, GO, INSET, KEEP_WIDTH, NEUTRAL, PANEL, PANEL_EDGE, STOP,  # noqa: E402
                        TITLE, add, button, conj, image, label, mesh, mul, obj, panel, players, qmul, rect, reticle_pieces,
                        rnd, rot, safe, sub, text, wind_compass, wind_flag, wind_indicator, write_json)
import bow_model  # noqa: E402
from bow_patterns import PATTERNS  # noqa: E402


# ---------------------------------------------------------------- the practice data (as the code has it)
STEPS = [  # force, vertical offset, aim marker distance, aim marker scale
    (15.0, 3.3, 6.3, 0.05), (20.0, 4.0, 9.4, 0.07), (20.6, 6.0, 16.25, 0.15), (23.0, 3.8, 20.25, 0.15),
    (20.0, 2.6, 14.5, 0.15), (25.0, 3.6, 21.1, 0.15), (22.0, 2.6, 15.5, 0.15)]
ARROW_WORLD = [0.3478252, -0.3216314, -8.548656]
ARROW_LOCAL_ROT = [-0.03509353, -0.03404529, -0.7168857, 0.6954741]
ARROW_LOCAL_SCALE = [0.01, 0.1, 0.01]
AIM_LINE = 1.58
GRAVITY = 9.81
DT = 1.0 / 60.0

CAMERA = [0.0, 0.05, -9.5]
GROUND_Y = -1.55
BOW_SCALE = 50.0        # the arrow flies at scale (0.5, 5, 0.5): 1 model unit along y is 5 m
U = 1.0 / BOW_SCALE
A = 1.0 / 5.0           # metres -> arrow model units along its length
X90 = [math.sin(math.radians(45)), 0.0, 0.0, math.cos(math.radians(45))]   # turns +Y onto +Z
# The bow's rotation that makes every new arrow point straight ahead of the unrotated camera.
BOW_ROT = qmul(X90, conj(ARROW_LOCAL_ROT))
ARROW_CAM = sub(ARROW_WORLD, CAMERA)        # the arrow's centre in camera space
ARROW_LENGTH = 0.8
TIP_CAM = add(ARROW_CAM, [0, 0, ARROW_LENGTH / 2])
NOCK_CAM = add(ARROW_CAM, [0, 0, -ARROW_LENGTH / 2])
BOW_POS = [ARROW_CAM[0], ARROW_CAM[1], NOCK_CAM[2] + 0.2]   # the grip, a brace height ahead of the string


def qeuler(pitch, yaw, roll=0.0):
    """Transform::EulerToQuat: Z, then X, then Y (degrees)."""
    def axis(a, deg):
        s, c = math.sin(math.radians(deg) / 2), math.cos(math.radians(deg) / 2)
        v = [0.0, 0.0, 0.0]
        v[a] = s
        return v + [c]
    return qmul(axis(1, yaw), qmul(axis(0, pitch), axis(2, roll)))


def norm(v):
    n = math.sqrt(sum(x * x for x in v))
    return [x / n for x in v]


def dot(a, b): return sum(a[i] * b[i] for i in range(3))


def target_centre(step, yaw, pitch):
    """Where the flight of `step`, aimed with the camera at (pitch, yaw), crosses the line from the
    camera through the aim marker: the far crossing, in world space."""
    force, y_curve, distance, _ = STEPS[step]
    q = qeuler(pitch, yaw)
    d = rot(q, [0, 0, 1])
    tip = rot(q, TIP_CAM)
    marker = add(tip, mul(d, AIM_LINE * distance))
    u = norm(marker)
    p = rot(q, ARROW_CAM)
    v = add(mul(d, force), [0, y_curve, 0])
    last = None
    found = None
    for _ in range(2000):
        v[1] -= GRAVITY * DT
        p = add(p, mul(v, DT))
        front = add(p, mul(norm(v), ARROW_LENGTH / 2))
        s = dot(front, u)
        off = front[1] - s * u[1]
        if last is not None and s > 4.0 and last * off <= 0:
            found = mul(u, s)
        last = off
        if p[1] < -20:
            break
    assert found, f"step {step}: the flight never meets the aim line"
    return add(CAMERA, found)


# Camera aims (pitch, yaw) that put each step's target where the range wants it.
AIMS = {0: (0, 0), 1: (0, 0), 2: (0, 0), 3: (-1.5, -9), 4: (1, 20), 5: (-2, -22), 6: (1, 31)}
CENTRES = {k: target_centre(k, yaw, pitch) for k, (pitch, yaw) in AIMS.items()}




# ---------------------------------------------------------------- the bow, laid out in camera space
def bow_local(cam_point):
    return mul(rot(conj(BOW_ROT), sub(cam_point, BOW_POS)), U)


# The bow of the levels' family (the first pattern's look), its plane turned towards the camera as
# in the levels. At rest the string crosses the arrow's back end; the draw slides the bow forward
# along the arrow (the arrow keeps its place, the string's middle stays on its back end).
LEAN = 10.0
FACE_TURN = 0.55
LEAN_AXIS = [math.sin(math.radians(LEAN)), math.cos(math.radians(LEAN)), 0.0]
ACROSS = [-math.cos(math.radians(LEAN)), math.sin(math.radians(LEAN)), 0.0]
BOW_FWD = bow_model.norm(add([0, 0, 1], mul(ACROSS, FACE_TURN)))
BOW_UP = bow_model.norm(sub(LEAN_AXIS, mul(BOW_FWD, dot(LEAN_AXIS, BOW_FWD))))
GRIP_CAM = add(NOCK_CAM, mul(BOW_FWD, bow_model.BRACE))
LOOK = dict(PATTERNS[0])


def bow():
    nodes = bow_model.build(LOOK, (GRIP_CAM, BOW_UP, BOW_FWD), U, body=LOOK["bow"])
    model = obj("model", children=[bow_model.emit(n, bow_local, lambda q: qmul(conj(BOW_ROT), q)) for n in nodes])
    # The string's ends and middle are set by the range as the bow draws; at rest it runs tip to tip.
    top, bottom = rnd(bow_local(nodes[0]["at"]), 6), rnd(bow_local(nodes[1]["at"]), 6)
    string = {"type": "LineRenderer", "useWorldSpace": False, "startWidth": 0.004, "endWidth": 0.004,
              "startColor": "#EDE6D6", "endColor": "#EDE6D6",
              "positions": [top, rnd(mul(add(top, bottom), 0.5), 6), bottom]}
    parts = [model, obj("string", components=[string]), obj("Laser", pos=bow_local(TIP_CAM))]
    return obj("BOW", pos=BOW_POS, rot=BOW_ROT, scale=BOW_SCALE, children=parts)


# ---------------------------------------------------------------- the arrow
SHAFT_RADIUS = 0.012   # model units: 6 mm in flight, thicker once it sticks at scale (2, 5, 2)


def arrow():
    L = ARROW_LENGTH * A
    r = SHAFT_RADIUS
    vanes = [obj(f"vane{i}", pos=[0, -0.42 * L, 0], euler=[0, i * 120.0, 0], children=[
        obj("blade", pos=[0.02, 0, 0], components=[mesh("box", "#E63946", size=[0.03, 0.12 * L, 0.004], castShadows=False)])])
        for i in range(3)]
    return obj("practiceArrow", components=[
        {"type": "Practice_Arrow"},
        {"type": "BoxCollider", "size": rnd([r * 2.5, L, r * 2.5], 6)},
        {"type": "Rigidbody", "mass": 1.0, "useGravity": False},
    ], children=[
        obj("shaft", components=[mesh("cylinder", "#C8A165", radius=r, height=L, segments=10, castShadows=False)]),
        obj("crest", pos=[0, -0.3 * L, 0], components=[
            mesh("cylinder", "#2A9D8F", radius=r * 1.3, height=0.06 * L, segments=10, castShadows=False)]),
        obj("head", pos=[0, 0.5 * L + 0.01, 0], components=[
            mesh("cone", "#9AA5B1", radius=r * 2.2, height=0.06 * L, segments=12, castShadows=False)]),
    ] + vanes)


# ---------------------------------------------------------------- the range
RINGS = [(0.15, "#F2C230"), (0.30, "#D0302A"), (0.45, "#2F6FD0"), (0.60, "#222222"), (0.75, "#F4F1E8")]


def face_yaw(centre):
    d = sub(centre, CAMERA)
    return math.degrees(math.atan2(d[0], d[2]))


def target(name, centre, push=False, active=True):
    """A straw target on legs facing the camera. Any part of its face is a good hit: one trigger
    tagged "target" just inside the face; the legs and the back are misses."""
    faces, inner = [], 0.0
    for i, (radius, colour) in enumerate(RINGS):
        shape = mesh("disc", colour, radius=radius, segments=48) if inner == 0 else \
            mesh("ring", colour, radius=radius, innerRadius=inner, segments=48)
        faces.append(obj(f"ring{i}", pos=[0, 0, -0.0965 - 0.0005 * i], components=[shape]))
        inner = radius
    height = centre[1] - GROUND_Y
    leg_len = height / math.cos(math.radians(12)) + 0.3
    kids = [
        obj("boss", components=[mesh("disc", "#D9B36C", radius=0.86, thickness=0.19, segments=48)]),
        obj("face", pos=[0, 0, -0.04], tag="target", components=[
            {"type": "CylinderCollider", "isTrigger": True, "radius": 0.86, "height": 0.06, "axis": 2}]),
        obj("back", pos=[0, 0, 0.08], tag="border", components=[
            {"type": "CylinderCollider", "isTrigger": True, "radius": 0.86, "height": 0.05, "axis": 2}]),
    ] + faces + [
        obj(f"leg{i}", pos=[x, -height / 2 + 0.1, 0.25], euler=[-12, 0, z], tag="border", components=[
            mesh("box", "#6D4C2F", size=[0.08, leg_len, 0.08]),
            {"type": "BoxCollider", "isTrigger": True, "size": [0.08, leg_len, 0.08]}])
        for i, (x, z) in enumerate([(-0.45, -8), (0.45, 8)])
    ] + [obj("backLeg", pos=[0, -height / 2 + 0.1, 0.75], euler=[25, 0, 0], tag="border", components=[
        mesh("box", "#5C3F26", size=[0.07, leg_len, 0.07]),
        {"type": "BoxCollider", "isTrigger": True, "size": [0.07, leg_len, 0.07]}])]
    comps = []
    if push:
        comps = [{"type": "Rigidbody", "mass": 4.0, "useGravity": False, "drag": 3.0, "angularDrag": 3.0},
                 # Narrower than the face's trigger: an arrow reaches it only through the face, so
                 # only a hit pushes the target (and the next step puts it back). A shot grazing a
                 # rim as wide as the face would push it and leave it away from its place, where
                 # the aim marker no longer leads, for the next arrows of the step.
                 {"type": "CylinderCollider", "radius": 0.8, "height": 0.19, "axis": 2},
                 {"type": "Main", "AnimaTarget": name}]
    return obj(name, pos=centre, euler=[0, face_yaw(centre), 0], components=comps or None, children=kids,
               active=active)


def tree(name, pos, h, shade="#2F6B34"):
    return obj(name, pos=pos, children=[
        obj("trunk", pos=[0, h * 0.2, 0], components=[mesh("cylinder", "#5B3A21", radius=0.18, height=h * 0.4, segments=8)]),
        obj("crown", pos=[0, h * 0.68, 0], components=[mesh("cone", shade, radius=h * 0.26, height=h * 0.8, segments=10)]),
    ])


def border(name, pos, size):
    return obj(name, pos=pos, tag="border", components=[{"type": "BoxCollider", "isTrigger": True, "size": size}])


def scenery():
    g = GROUND_Y
    spots = [(-14, 22, 8), (-18, 30, 10), (-9, 36, 8), (14, 24, 8), (19, 31, 10), (10, 38, 7), (-24, 12, 9),
             (24, 10, 9), (-28, 40, 11), (29, 42, 12), (2, 46, 9), (-5, 44, 7), (7, 47, 8), (-34, 26, 10),
             (35, 25, 10), (-12, 2, 7), (13, 1, 8)]
    trees = [tree(f"tree{i}", [x, g, z], h, "#2F6B34" if i % 2 else "#275E2D") for i, (x, z, h) in enumerate(spots)]
    bales = [obj(f"bale{i}", pos=[x, g + 0.45, z], euler=[0, yaw, 90], components=[
        mesh("cylinder", "#E0C068", radius=0.55, height=1.2, segments=20)])
        for i, (x, z, yaw) in enumerate([(-5.5, 6, 20), (-4.3, 6.8, 8), (6.5, 11, -15), (-2.4, 30, 0), (-1.0, 30.4, 5)])]
    markers = [obj(f"distancePost{i}", pos=[2.6, g + 0.35, z], components=[mesh("box", "#F4F1E8", size=[0.12, 0.7, 0.12])])
               for i, z in enumerate((5, 10, 15, 20, 25))]
    return [
        obj("Ground", pos=[0, g, 0], components=[mesh("plane", "#6FA35A", size=[240, 1, 240], castShadows=False)]),
        obj("Lane", pos=[0, g + 0.01, 8], components=[mesh("plane", "#A98D60", size=[4.5, 1, 36], castShadows=False)]),
        obj("ShootingLine", pos=[0, g + 0.02, -8.6], components=[mesh("plane", "#F4F1E8", size=[4.5, 1, 0.12], castShadows=False)]),
        obj("HillLeft", pos=[-45, g - 6, 110], scale=[60, 22, 30], components=[
            mesh("sphere", "#7FB07A", radius=1.0, segments=20, castShadows=False, receiveShadows=False)]),
        obj("HillRight", pos=[55, g - 8, 130], scale=[70, 26, 34], components=[
            mesh("sphere", "#8DBA86", radius=1.0, segments=20, castShadows=False, receiveShadows=False)]),
        obj("Bush1", pos=[-4.5, g + 0.5, 19], scale=[1.4, 1.0, 1.2], components=[mesh("sphere", "#3E7C3A", radius=0.7, segments=12)]),
        obj("Bush2", pos=[5.0, g + 0.45, 21], scale=[1.2, 0.9, 1.1], components=[mesh("sphere", "#467F3F", radius=0.7, segments=12)]),
        # Boundary triggers close the range: every arrow that misses the targets ends on one.
        border("borderGround", [0, g - 0.25, 0], [260, 0.5, 260]),
        border("borderBack", [0, 20, 70], [260, 60, 1]),
        border("borderLeft", [-70, 20, 0], [1, 60, 260]),
        border("borderRight", [70, 20, 0], [1, 60, 260]),
        border("borderTop", [0, 50, 0], [260, 1, 260]),
        border("borderFront", [0, 20, -30], [260, 60, 1]),
    ] + trees + bales + markers


def wind():
    # The level's indicator, nearer: the range is short.
    return wind_indicator(pos=(3.4, 1.6, 4))


def flags():
    # The level's streamers, placed as there from the camera.
    c = CAMERA
    return [wind_flag("RangeFlagNear", [c[0] - 4.5, GROUND_Y, c[2] + 9]),
            wind_flag("RangeFlagFar", [c[0] - 6.0, GROUND_Y, c[2] + 20], height=4.2, pieces=7, piece=0.3, width=0.42)]


def marker():
    # Flat in the camera's view plane (its scale is (s, s, 0)); with the marker scales of the steps it
    # shows at about the size of the level's reticle. Drawn over the scene: on the windy steps it lies
    # beyond the target it is aimed at.
    return obj("reticalPointer", active=False, children=reticle_pieces())


def camera():
    return obj("Main Camera", pos=CAMERA, tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 400, "keepWidthBelowAspect": KEEP_WIDTH}],
        children=[
        obj("hitArea", pos=[0, 0, 1.6], components=[{"type": "BoxCollider", "isTrigger": True, "size": [6.0, 4.0, 0.01]}]),
        bow(),
    ])


# ---------------------------------------------------------------- the UI
def hud_panel(name, anchor, pos, size, children, active=True, colour="#1B263BCC"):
    return {"name": name, "active": active, "components": [rect(anchor, anchor, pos, size), image(colour, 18, raycast=False)],
            "children": children}


INSTRUCTIONS = ("<b>Press</b> anywhere on the range: the arrow goes onto the string.\n"
                "Keep holding and <b>drag</b> to aim: after a short push the view keeps turning that way, "
                "faster the longer you push, until you push back. Without an upward push the aim sinks.\n"
                "<b>Release</b> to shoot. Put the <color=#FFEE55>yellow ring</color> on the target before you let go.\n"
                "A hit takes you to the next step; the last four steps have wind.")


def instructions():
    w, h = 860, 520
    kids = [label("title", "How to shoot", (0, h / 2 - 60), (w - 80, 70), 48, TITLE, True),
            {"name": "message", "components": [rect(pos=(0, 10), size=(w - 90, 300)),
                                               text(INSTRUCTIONS, 27, BODY, False, 3, best_fit=True, min_size=16)]},
            button("nextStep", "Start", "Practice.nextStep", (0, -h / 2 + 64), (260, 84), GO)]
    return {"name": "Instructions", "active": False,
            "components": [rect((0, 0), (1, 1), size=(10, 10)), image("#000000B3")],
            "children": [safe(panel((w, h), kids, 1.2))]}


def pause():
    w, h = 560, 420
    kids = [label("title", "Paused", (0, h / 2 - 62), (w - 80, 70), 50, TITLE, True),
            button("close", "Resume", "Practice.close", (0, 40), (320, 84), GO),
            button("home", "Home", "Practice.home", (-130, -110), (220, 80), STOP),
            button("RePlay", "Replay", "Practice.RePlay", (130, -110), (220, 80), NEUTRAL)]
    p = safe(panel((w, h), kids))
    p["scale"] = 0
    return {"name": "PauseDialog", "active": False,
            "components": [rect((0, 0), (1, 1), size=(10, 10)), image("#000000A0")], "children": [p]}


def canvas():
    def lbl(name, value, pos, size, font, colour="#FFFFFF", anchor=(0.5, 0.5), bold=True):
        return {"name": name, "components": [rect(anchor, anchor, pos, size), text(value, font, colour, bold)]}
    compass, needles = wind_compass(2)
    board = hud_panel("WindBoard", (1, 1), (-110, -180), (190, 130), [
        lbl("caption", "WIND", (0, 50), (180, 26), 18, "#9BE7FF"),
        lbl("txtwindInfo", "0km/h", (0, -46), (180, 32), 24)] + compass, active=False, colour="#0D1B2ACC")
    board["components"].append({"type": "WindCompass", "view": "Main Camera",
                                "needles": [f"Canvas/WindBoard/{n}" for n in needles]})
    pause_button = {"name": "OnPause", "components": [
        rect((1, 1), (1, 1), (-56, -52), (80, 80)), image(PANEL_EDGE, 40),
        {"type": "Button", "onClick": ["Practice.OnPause"], "normalColor": "#FFFFFF", "highlightedColor": "#F0F0F0",
         "pressedColor": "#BDBDBD"}], "children": [
        {"name": "face", "components": [rect((0, 0), (1, 1), size=(-8, -8)), image(INSET, 36, raycast=False)]},
        {"name": "icon", "components": [rect((0, 0), (1, 1), (0, 2), (0, 0)), text("II", 34, "#FFFFFF", True)]}]}
    return obj("Canvas", components=[dict(CANVAS)], children=[safe(k) for k in [
        hud_panel("DistancePanel", (0.5, 1), (0, -52), (260, 74), [
            lbl("caption", "DISTANCE", (-40, 0), (150, 50), 22, "#CFE8FF"),
            lbl("distanceValue", "0", (76, 0), (80, 64), 40)]),
        board,
        {"name": "hint", "components": [rect((0.5, 0), (0.5, 0), (0, 36), (760, 40)),
                                        text("press \u00b7 drag to aim \u00b7 release to shoot", 22, "#F4F1E8CC", False)]},
        pause_button,
    ]] + [instructions(), pause()])


def practice(push):
    c = {"type": "Practice", "mainCam": "Main Camera", "bow": "Main Camera/BOW",
         "target_1": "target_1", "target_2": "target_2", "target_3": "target_3", "target_4": "target_4",
         "wind": "WindIndicator", "dialog": "Canvas/Instructions", "reticalPointer": "reticalPointer",
         "distanceValue": "Canvas/DistancePanel/distanceValue", "txtwindInfo": "Canvas/WindBoard/txtwindInfo",
         "targetPos": [rnd(CENTRES[k], 4) for k in range(4)], "windBoard": "Canvas/WindBoard",
         "particles": ["WindIndicator/WindParticles1", "WindIndicator/WindParticles2"],
         "wind_particles": [f"Canvas/WindBoard/wind{i}" for i in range(7)],
         "hitArea": "Main Camera/hitArea", "pauseDialog": "Canvas/PauseDialog",
         "arrowTemplate": "Gameplay/practiceArrow", "Laser": "Main Camera/BOW/Laser",
         "bowModel": "Main Camera/BOW/model", "bowString": "Main Camera/BOW/string",
         "mouseSpped": 0.02, "autoSpeed": 0.5}
    return obj("Practice", components=[c])


def scene(push):
    return {"_note": "the practice range: seven guided steps at four targets, the last four with wind",
            "objects": [
                obj("DialogLoader", components=[{"type": "DialogLoader"}]),
                obj("AdsController", components=[ADS_CONTROLLER]),
                obj("AnalyticsController", components=[{"type": "AnalyticsController"}]),
                obj("GemController", components=[{"type": "GemController"}]),
            ] + players() + [
                obj("Sun", euler=[50, -30, 0], components=[
                    {"type": "Light", "color": "#FFF4E0", "intensity": 1.1, "shadows": True, "shadowDistance": 60},
                    {"type": "RenderSettings", "skyTop": "#3B7DD8", "skyHorizon": "#CFE6F7", "skyGround": "#6E8B5A",
                     "ambient": "#8A96A8", "fog": True, "fogColor": "#CFE6F7", "fogStart": 40, "fogEnd": 160}]),
                camera(),
                marker(),
                target("target_1", CENTRES[0], push),
                target("target_2", CENTRES[4]),
                target("target_3", CENTRES[5]),
                target("target_4", CENTRES[6]),
                wind(),
            ] + flags() + scenery() + [canvas(), practice(push)]}


def main():
    push = "--without-target-push" not in sys.argv[1:]
    write_json("Scenes/Practice.json", scene(push))
    write_json("Gameplay/practiceArrow.json", arrow())
    for k in sorted(CENTRES):
        c = CENTRES[k]
        print(f"step {k}: target centre {rnd(c, 2)}, {math.sqrt(dot(sub(c, CAMERA), sub(c, CAMERA))):.1f} m from the camera")


if __name__ == "__main__":
    main()
