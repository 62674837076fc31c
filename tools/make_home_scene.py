#!/usr/bin/env python3
"""Writes the home scene (resources/Scenes/Home.json): the game's title screen.

Behind the UI stands a small archery range in the evening light: a target with arrows in it near
the camera, a second one further off, trees, hay bales and hills. Over it the "Canvas" carries
the title, the big Play and Practice buttons and a row of small buttons. Every button is named
after the home screen operation it runs, so scripts and tests tap them by name.

The scene also holds the dialog manager, the gem holder and the music and sound players: the
first scene of a run is where they start (every scene carries them, for that reason), and the gem holder's first-launch initialisation must have run before any level."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_common import (ADS_CONTROLLER, BODY, CANVAS, GO, INSET, KEEP_WIDTH, NEUTRAL, PANEL_EDGE, TITLE,  # noqa: E402
                        image, mesh, obj, players, rect, safe, text, write_json)





# ---------------------------------------------------------------- the range behind the UI
RINGS = [(0.15, "#F2C230"), (0.30, "#D0302A"), (0.45, "#2F6FD0"), (0.60, "#222222"), (0.75, "#F4F1E8")]


def stuck_arrow(name, x, y, tilt_x, tilt_y, colour, fletch):
    # Shaft along the arrow's own +Y, turned to point into the target face (-Z is the camera side).
    length = 0.75
    return obj(name, pos=[x, y, -0.1], euler=[90 + tilt_x, tilt_y, 0], children=[
        obj("shaft", pos=[0, -length / 2, 0], components=[mesh("cylinder", colour, radius=0.02, height=length,
                                                                segments=10)]),
        obj("nock", pos=[0, -length, 0], components=[mesh("sphere", "#2B2D42", radius=0.016, segments=8)]),
    ] + [obj(f"vane{i}", pos=[0, -length + 0.09, 0], euler=[0, a, 0], children=[
        obj("blade", pos=[0.03, 0, 0], components=[mesh("box", fletch, size=[0.05, 0.14, 0.006])])])
        for i, a in enumerate((0, 120, 240))])


def target(name, pos, yaw, arrows=()):
    faces = []
    inner = 0.0
    for i, (radius, colour) in enumerate(RINGS):
        shape = mesh("disc", colour, radius=radius, segments=48) if inner == 0 else \
            mesh("ring", colour, radius=radius, innerRadius=inner, segments=48)
        faces.append(obj(f"ring{i}", pos=[0, 0, -0.0965 - 0.0005 * i], components=[shape]))
        inner = radius
    boss = obj("boss", components=[mesh("disc", "#D9B36C", radius=0.86, thickness=0.19, segments=48)])
    legs = [obj(f"leg{i}", pos=[x, -1.05, 0.25], euler=[-12, 0, z], components=[mesh("box", "#6D4C2F", size=[0.08, 2.3, 0.08])])
            for i, (x, z) in enumerate([(-0.45, -8), (0.45, 8)])]
    back = obj("backLeg", pos=[0, -1.0, 0.75], euler=[25, 0, 0], components=[mesh("box", "#5C3F26", size=[0.07, 2.3, 0.07])])
    return obj(name, pos=pos, euler=[0, yaw, 0], children=[boss] + faces + legs + [back] + list(arrows))


def tree(name, pos, h, shade="#2F6B34"):
    return obj(name, pos=pos, children=[
        obj("trunk", pos=[0, h * 0.2, 0], components=[mesh("cylinder", "#5B3A21", radius=0.18, height=h * 0.4, segments=8)]),
        obj("crown", pos=[0, h * 0.68, 0], components=[mesh("cone", shade, radius=h * 0.26, height=h * 0.8, segments=10)]),
    ])


def range_scenery():
    # Turned well off the line of sight, so they read as arrows and not as dots.
    arrows = [stuck_arrow("arrow1", 0.04, 0.06, -14, -30, "#C8A165", "#E63946"),
              stuck_arrow("arrow2", -0.22, 0.17, 10, -42, "#9AA5B1", "#F1FAEE"),
              stuck_arrow("arrow3", 0.33, -0.28, -20, -24, "#F2C94C", "#6A4C93")]
    spots = [(-12, 27, 7), (-16, 33, 9), (-7, 38, 8), (12, 28, 8), (16, 35, 10), (8, 41, 7), (-21, 21, 8),
             (21, 19, 9), (-27, 42, 11), (28, 44, 12), (1, 48, 9), (-4, 46, 7), (5, 50, 8), (-32, 30, 10),
             (33, 31, 10)]
    trees = [tree(f"tree{i}", [x, 0, z], h, "#2F6B34" if i % 2 else "#275E2D") for i, (x, z, h) in enumerate(spots)]
    bales = [obj(f"bale{i}", pos=[x, 0.45, z], euler=[0, yaw, 90], components=[
        mesh("cylinder", "#E0C068", radius=0.55, height=1.2, segments=20)])
        for i, (x, z, yaw) in enumerate([(-6.2, 12, 20), (-4.9, 12.6, 8), (7.5, 16, -15)])]
    return [
        obj("Ground", components=[mesh("plane", "#6FA35A", size=[220, 1, 220], castShadows=False)]),
        obj("Lane", pos=[0.8, 0.01, 12], euler=[0, -8, 0], components=[mesh("plane", "#A98D60", size=[4, 1, 30],
                                                                            castShadows=False)]),
        obj("HillLeft", pos=[-45, -6, 110], scale=[60, 22, 30], components=[
            mesh("sphere", "#7FB07A", radius=1.0, segments=20, castShadows=False, receiveShadows=False)]),
        obj("HillRight", pos=[55, -8, 130], scale=[70, 26, 34], components=[
            mesh("sphere", "#8DBA86", radius=1.0, segments=20, castShadows=False, receiveShadows=False)]),
        obj("Bush1", pos=[-4.2, 0.5, 9.5], scale=[1.4, 1.0, 1.2], components=[mesh("sphere", "#3E7C3A", radius=0.7, segments=12)]),
        obj("Bush2", pos=[5.6, 0.45, 12], scale=[1.2, 0.9, 1.1], components=[mesh("sphere", "#467F3F", radius=0.7, segments=12)]),
        # Clear of the Play button's right end.
        target("TargetNear", [3.55, 1.75, 8.5], 24, arrows),
        target("TargetFar", [-8.0, 1.75, 17], -30),
    ] + trees + bales


def camera():
    return obj("Main Camera", pos=[0, 1.7, 0], euler=[3, 0, 0], tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 400, "keepWidthBelowAspect": KEEP_WIDTH}])


# ---------------------------------------------------------------- the UI
def label(name, value, pos, size, font, color=BODY, bold=False, anchor=(0.5, 0.5), align=4):
    return {"name": name, "components": [rect(anchor, anchor, pos, size), text(value, font, color, bold, align)]}


def big_button(name, caption, pos, size, colour, font):
    """A pill with a gold rim, a darker lip under it and a bold caption."""
    w, h = size
    radius = h * 0.5
    return {"name": name, "components": [
        rect(pos=pos, size=size), image(PANEL_EDGE, radius),
        {"type": "Button", "onClick": ["HomeScreen." + name],
         "normalColor": "#FFFFFF", "highlightedColor": "#F0F0F0", "pressedColor": "#BDBDBD"}],
        "children": [
            {"name": "face", "components": [rect((0, 0), (1, 1), size=(-10, -10)), image(colour, radius - 5, raycast=False)]},
            {"name": "shine", "components": [rect((0, 1), (1, 1), (0, -h * 0.27), (-40, h * 0.3)),
                                             image("#FFFFFF26", h * 0.15, raycast=False)]},
            {"name": "caption", "components": [rect((0, 0), (1, 1), (0, 2), (-24, -12)),
                                               text(caption, font, "#FFFFFF", True)]}]}


def small_button(name, glyph, caption, pos, anchor=(0.5, 0), colour=INSET):
    """A round icon button with its caption below it."""
    return {"name": name, "components": [
        rect(anchor, anchor, pos, (84, 84)), image(PANEL_EDGE, 42),
        {"type": "Button", "onClick": ["HomeScreen." + name],
         "normalColor": "#FFFFFF", "highlightedColor": "#F0F0F0", "pressedColor": "#BDBDBD"}],
        "children": [
            {"name": "face", "components": [rect((0, 0), (1, 1), size=(-8, -8)), image(colour, 38, raycast=False)]},
            {"name": "icon", "components": [rect((0, 0), (1, 1), (0, 1), (0, 0)), text(glyph, 40, "#FFFFFF", False)]},
            {"name": "caption", "components": [rect((0.5, 0), (0.5, 0), (0, -20), (150, 28)),
                                               text(caption, 19, "#FFFFFF", True)]}]}


def canvas():
    kids = [
        # A dark tray keeps the small buttons' captions readable over the grass and the lane.
        {"name": "tray", "components": [rect((0.5, 0), (0.5, 0), (0, 78), (800, 136)),
                                        image("#0D1B2A8C", 40, raycast=False)]},
        label("titleShadow", "QUIVERFALL", (5, -121), (1000, 140), 112, "#0D1B2AAA", True, anchor=(0.5, 1)),
        label("title", "QUIVERFALL", (0, -116), (1000, 140), 112, TITLE, True, anchor=(0.5, 1)),
        label("tagline", "draw \u00b7 aim \u00b7 loose", (0, -200), (600, 40), 28, "#F4F1E8", False, anchor=(0.5, 1)),
        big_button("Play", "\u25B6  PLAY", (0, 24), (400, 132), GO, 58),
        big_button("Practice", "Practice", (0, -118), (300, 88), NEUTRAL, 36),
        small_button("volume_both", "\u2699", "Settings", (-56, -64), anchor=(1, 1)),
        small_button("info", "\u2139", "Info", (56, -64), anchor=(0, 1)),
    ]
    row = [("OurApp", "\u2756", "More games"), ("rate", "\u2605", "Rate"), ("OnShareClicked", "\u27A6", "Share"),
           ("Privacy", "\u2696", "Privacy"), ("Feedback", "\u2709", "Feedback")]
    step = 150
    for i, (name, glyph, caption) in enumerate(row):
        kids.append(small_button(name, glyph, caption, ((i - (len(row) - 1) / 2) * step, 92)))
    return obj("Canvas", components=[dict(CANVAS), {"type": "HomeScreen"}], children=[safe(k) for k in kids])


def scene():
    return {"_note": "the title screen: a range in the evening light behind the title and its buttons",
            "objects": [
                obj("DialogLoader", components=[{"type": "DialogLoader"}]),
                obj("AdsController", components=[ADS_CONTROLLER]),
                obj("AnalyticsController", components=[{"type": "AnalyticsController"}]),
                obj("GemController", components=[{"type": "GemController"}]),
            ] + players() + [
                obj("Sun", euler=[30, 35, 0], components=[
                    {"type": "Light", "color": "#FFE2B8", "intensity": 1.15, "shadows": True, "shadowDistance": 45},
                    {"type": "RenderSettings", "skyTop": "#2D5FA8", "skyHorizon": "#F7D3A1", "skyGround": "#6E8B5A",
                     "ambient": "#8E93A6", "fog": True, "fogColor": "#F1D8B4", "fogStart": 35, "fogEnd": 150}]),
                camera(),
            ] + range_scenery() + [canvas()]}


def main():
    write_json("Scenes/Home.json", scene())


if __name__ == "__main__":
    main()
