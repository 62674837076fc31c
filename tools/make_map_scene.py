#!/usr/bin/env python3
"""Writes the level map scene (resources/Scenes/Map.json).

The map root "Map" carries the Canvas, the MapManager and the LevelMap; its first child
"MapCanvas" is the map canvas the map's dialogs hang under. The 35 level nodes stand on a
winding road in one long vertical scroll, level 1 at the bottom. Each node is a round button with
its number, three stars below it and the arrow and target counts beside it. A node looks like
what it is at a glance: a won level is a filled green disc with a check, an open one a bright
orange disc with a play sign, a closed one a grey disc with a padlock; the number stays readable
on all three. A gold token stands beside the level the player is on, on the side away from its
counts; it is drawn beneath the nodes, so it never hides a number while it walks along the road.
The page spans the whole width of any window, and the opaque top bar sits above the scroll view's
viewport, which ends at the bar's lower edge."""
import math

from gen_common import ADS_CONTROLLER, CANVAS, KEEP_WIDTH, players, safe, write_json

LEVELS = 35
STEP_Y = 170          # canvas units between two nodes along the road
AMPLITUDE = 330       # how far the road swings left and right
PAGE_H = LEVELS * STEP_Y + 420
TOP_H = 100           # the top bar; the scroll view starts below it
NODE = 100            # a node's disc
FACE_INSET = 8        # the node's dark edge around its face
BADGE = 30            # the check, play sign and padlock badges at the top right of a face
MARKER = 48
MARKER_X = NODE // 2 + MARKER // 2 + 8   # the marker stands just beside the node's edge

GRASS = "#3E7C47"
ROAD = "#E9D8A6"
NODE_EDGE = "#1B263B"
FACE_DONE = "#2A9D5C"
FACE_OPEN = "#FF8A1F"
FACE_LOCKED = "#6C757D"
BAR = "#1B263B"
TITLE = "#FFD166"
BODY = "#E0E6ED"


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "anchoredPosition": [round(pos[0], 1), round(pos[1], 1)], "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def image(color, radius=0, raycast=True):
    d = {"type": "Image", "color": color, "cornerRadius": radius}
    if not raycast:
        d["raycastTarget"] = False
    return d


def text(value, size, color=BODY, bold=False, align=4, best_fit=False):
    d = {"type": "Text", "text": value, "fontSize": size, "fontStyle": 1 if bold else 0, "alignment": align,
         "color": color, "raycastTarget": False}
    if best_fit:
        d.update({"bestFit": True, "minSize": 10, "maxSize": size})
    return d


def button(name, caption, action, pos, size, color, font, anchor=(0.5, 0.5)):
    return {"name": name, "components": [rect(anchor, anchor, pos, size), image(color, min(size) * 0.5),
                                         {"type": "Button", "onClick": [action]}],
            "children": [{"name": "caption", "components": [rect((0, 0), (1, 1), size=(-8, -8)),
                                                            text(caption, font, "#FFFFFF", True)]}]}


def road_point(i):
    """Where node i (0-based) stands in the page, from its bottom centre."""
    x = AMPLITUDE * math.sin(i * 0.85)
    y = 230 + i * STEP_Y
    return x, y


def badge(name, colour, children):
    """A small round sign on the node's top right edge, clear of the number."""
    at = NODE / 2 - 10 - FACE_INSET
    return {"name": name, "components": [rect(pos=(at, at), size=(BADGE, BADGE)), image(colour, BADGE / 2, False)],
            "children": children}


def face(name, colour, ring, sign, active):
    """The disc of one of the node's looks: its colour, a lighter ring and its badge."""
    inner = NODE - 2 * FACE_INSET
    return {"name": name, "active": active,
            "components": [rect((0, 0), (1, 1), size=(-2 * FACE_INSET, -2 * FACE_INSET)),
                           image(ring, inner / 2, raycast=False)],
            "children": [{"name": "fill", "components": [rect((0, 0), (1, 1), size=(-8, -8)),
                                                          image(colour, inner / 2 - 4, raycast=False)]},
                         sign]}


def padlock():
    return badge("padlock", "#343A40", [
        {"name": "shackle", "components": [rect(pos=(0, 4), size=(14, 16)), image("#ADB5BD", 7, False)]},
        {"name": "hole", "components": [rect(pos=(0, 4), size=(7, 10)), image("#343A40", 3.5, False)]},
        {"name": "body", "components": [rect(pos=(0, -4), size=(18, 12)), image("#E9ECEF", 3, False)]}])


def node(n):
    x, y = road_point(n - 1)
    path = "Map/MapCanvas/MapScroll/Viewport/Page1/Level%d" % n
    # The counts sit on the side of the node away from the road's swing.
    side = -1 if x > 0 else 1
    stars = [{"name": "Star%d" % k, "active": False,
              "components": [rect(pos=((k - 2) * 34, 0), size=(36, 36)), text("\u2605", 34, TITLE)]}
             for k in (1, 2, 3)]
    slots = [{"name": "slot%d" % k, "components": [rect(pos=((k - 2) * 34, 0), size=(36, 36)),
                                                   text("\u2605", 34, "#00000055")]} for k in (1, 2, 3)]
    solid = [{"name": "SolidStars%d" % k, "active": k == 0,
              "components": [rect(size=(120, 36)), text("\u2605" * k + "\u2606" * (3 - k), 30, TITLE)]}
             for k in range(4)]
    # The three looks lie under the number; the map shows exactly one of them.
    done = face("DoneLook", FACE_DONE, "#FFD166", badge("check", "#FFD166", [
        {"name": "sign", "components": [rect((0, 0), (1, 1), size=(0, 0)), text("\u2714", 20, "#1B5E20", True)]}]),
        False)
    open_ = face("OpenLook", FACE_OPEN, "#FFFFFF", badge("play", "#FFFFFF", [
        {"name": "sign", "components": [rect((0, 0), (1, 1), pos=(2, 0), size=(0, 0)),
                                        text("\u25B6", 18, FACE_OPEN, True)]}]), True)
    lock = face("Lock", FACE_LOCKED, "#495057", padlock(), False)
    return {"name": "Level%d" % n,
            "components": [rect((0.5, 0), (0.5, 0), (x, y), (NODE, NODE)), image(NODE_EDGE, NODE / 2),
                           {"type": "MapLevel", "Number": n, "UnLock": path + "/UnLock", "Lock": path + "/Lock",
                            "DoneLook": path + "/DoneLook", "OpenLook": path + "/OpenLook",
                            "PathPivot": path + "/PathPivot", "levelNumber": path + "/number",
                            "StarsHoster": path + "/StarsHoster", "Star1": path + "/StarsHoster/Star1",
                            "Star2": path + "/StarsHoster/Star2", "Star3": path + "/StarsHoster/Star3",
                            "SolidStarsHoster": path + "/SolidStarsHoster",
                            "SolidStars0": path + "/SolidStarsHoster/SolidStars0",
                            "SolidStars1": path + "/SolidStarsHoster/SolidStars1",
                            "SolidStars2": path + "/SolidStarsHoster/SolidStars2",
                            "SolidStars3": path + "/SolidStarsHoster/SolidStars3",
                            "target": path + "/info/target", "arrow": path + "/info/arrow"}],
            "children": [
                done, open_, lock,
                # The label is as large as its digits, so what stands beside it can keep clear.
                {"name": "number", "components": [rect(size=(80, 48)), text(str(n), 40, "#FFFFFF", True)]},
                {"name": "UnLock", "components": [rect(pos=(0, 0), size=(60, 60)), image("#FFFFFF00", 30),
                                                  {"type": "Button"}]},
                {"name": "PathPivot", "components": [rect(pos=(-side * MARKER_X, 0), size=(10, 10))]},
                {"name": "StarsHoster", "components": [rect(pos=(0, -72), size=(110, 36))],
                 "children": [{"name": "tray", "components": [rect((0, 0), (1, 1), size=(6, 2)),
                                                              image("#1B263BC0", 18, raycast=False)]}]
                 + slots + stars},
                {"name": "SolidStarsHoster", "active": False, "components": [rect(pos=(0, -72), size=(120, 36))],
                 "children": solid},
                {"name": "info", "components": [rect(pos=(side * 150, 0), size=(170, 70)), image("#1B263BB0", 14,
                                                                                              raycast=False)],
                 "children": [
                     {"name": "arrow", "components": [rect(pos=(0, 15), size=(160, 30)),
                                                      text("Arrows", 20, "#FFFFFF", True)]},
                     {"name": "target", "components": [rect(pos=(0, -15), size=(160, 30)),
                                                       text("Target", 20, TITLE, True)]}]}]}


def road():
    """Stepping stones between the nodes, following the same curve."""
    dots = []
    for i in range(LEVELS - 1):
        for k in range(1, 5):
            t = i + k / 5.0
            x = AMPLITUDE * math.sin(t * 0.85)
            y = 230 + t * STEP_Y
            dots.append({"name": "stone", "components": [rect((0.5, 0), (0.5, 0), (x, y), (26, 18)),
                                                         image(ROAD, 9, raycast=False)]})
    return {"name": "Road", "components": [rect((0, 0), (1, 1), size=(0, 0))], "children": dots}


def scenery():
    """Trees and flowers scattered beside the road (drawn with the font's signs), out to the edges of
    the widest windows."""
    items = []
    signs = [("\u2663", "#1E5631", 74), ("\u2660", "#2D6A4F", 64), ("\u273F", "#F7B2BD", 34),
             ("\u2663", "#40916C", 58)]
    for i in range(LEVELS + 3):
        y = 120 + i * STEP_Y
        road_x = AMPLITUDE * math.sin(i * 0.85)
        for side in (-1, 1):
            x = road_x + side * (260 + (i * 37 % 90))
            if abs(x) > 600:
                x = side * 560
            sign, colour, size = signs[(i + (side > 0)) % 4]
            items.append({"name": "deco", "components": [rect((0.5, 0), (0.5, 0), (x, y), (90, 90)),
                                                         text(sign, size, colour)]})
            # The far edge of a wide window.
            sign, colour, size = signs[(i + 2 + (side > 0)) % 4]
            items.append({"name": "deco", "components": [rect((0.5, 0), (0.5, 0), (side * (690 + i * 23 % 70),
                                                                                   y + STEP_Y / 2), (90, 90)),
                                                         text(sign, size, colour)]})
    return {"name": "Scenery", "components": [rect((0, 0), (1, 1), size=(0, 0))], "children": items}


def page():
    # The marker comes before the nodes: on its way along the road it passes beneath them.
    x, y = road_point(0)
    marker = {"name": "PlayerMarker", "components": [rect((0.5, 0), (0.5, 0), (x - MARKER_X, y), (MARKER, MARKER))],
              "children": [
                  {"name": "halo", "components": [rect(size=(MARKER + 20, MARKER + 20)),
                                                  image("#FFD16660", (MARKER + 20) / 2, False)]},
                  {"name": "pin", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                 image(NODE_EDGE, MARKER / 2, False)],
                   "children": [
                       {"name": "gold", "components": [rect((0, 0), (1, 1), size=(-8, -8)),
                                                       image(TITLE, MARKER / 2 - 4, False)]},
                       {"name": "dot", "components": [rect(size=(14, 14)), image(NODE_EDGE, 7, False)]}]}]}
    kids = [road(), scenery(), marker] + [node(n) for n in range(1, LEVELS + 1)]
    # The page is as wide as the view, whatever the window's shape.
    return {"name": "Page1", "components": [rect((0, 0), (1, 0), (0, 0), (0, PAGE_H), pivot=(0.5, 0)),
                                            image(GRASS, 0, raycast=True)],
            "children": kids}


def top_bar():
    # Opaque: the page scrolls below it, never behind it. The title starts after the back button so
    # that it keeps clear of the gem counter on narrow windows. The bar runs under a notch; what is on
    # it keeps to the safe area.
    return {"name": "TopBar", "components": [rect((0, 1), (1, 1), (0, -TOP_H / 2), (0, TOP_H)), image(BAR, 0)],
            "children": [
                {"name": "edge", "components": [rect((0, 0), (1, 0), (0, 2), (0, 4)), image(TITLE, 0, raycast=False)]},
            ] + [safe(c) for c in [
                button("OnBack", "\u2190", "MapManager.OnBack", (70, -50), (84, 84), "#457B9D", 44, anchor=(0, 1)),
                {"name": "title", "components": [rect((0, 1), (0, 1), (136, -50), (400, 70), pivot=(0, 0.5)),
                                                 text("Choose a level", 40, TITLE, True, align=3)]},
                {"name": "gems", "components": [rect((1, 1), (1, 1), (-330, -50), (200, 66)),
                                                image("#0D1B2ACC", 33, raycast=False)],
                 "children": [{"name": "sign", "components": [rect(pos=(-60, 0), size=(50, 50)),
                                                              text("\u25C6", 36, "#C39BD3")]},
                              {"name": "GemCounter", "components": [rect(pos=(20, 0), size=(110, 50)),
                                                                    text("0", 34, "#FFFFFF", True, best_fit=True)]}]},
                button("OnShop", "+", "MapManager.OnShop", (-190, -50), (70, 70), "#8E44AD", 44, anchor=(1, 1)),
                button("OnSetting", "\u2699", "MapManager.OnSetting", (-80, -50), (84, 84), "#457B9D", 44,
                       anchor=(1, 1))]]}


def scene():
    scroll = {"name": "MapScroll",
              "components": [rect((0, 0), (1, 1), size=(0, 0)), image(GRASS, 0),
                             {"type": "ScrollView", "content": "Map/MapCanvas/MapScroll/Viewport/Page1",
                              "viewport": "Map/MapCanvas/MapScroll/Viewport", "horizontal": False,
                              "vertical": True, "movementType": 2}],
              # The viewport ends at the top bar's lower edge and keeps the nodes out of a notch; the
              # scroll view's origin stays at the middle of the window, where the map brings the last
              # level played.
              "children": [safe({"name": "Viewport", "components": [rect((0, 0), (1, 1), (0, -TOP_H / 2), (0, -TOP_H))],
                                 "children": [page()]})]}
    map_canvas = {"name": "MapCanvas", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                      {"type": "MapDialog", "mapScrollview": "Map/MapCanvas/MapScroll",
                                                       "contents": ["Map/MapCanvas/MapScroll/Viewport/Page1"]}],
                  "children": [scroll, top_bar()]}
    root = {"name": "Map", "components": [
        dict(CANVAS),
        {"type": "LevelMap", "playerMarker": "Map/MapCanvas/MapScroll/Viewport/Page1/PlayerMarker"},
        {"type": "MapManager", "Map": "Map", "GemCounter": "Map/MapCanvas/TopBar/gems/GemCounter"}],
        "children": [map_canvas]}
    return {"_note": "the level map: 35 nodes on a winding road, the gem counter, back, shop and settings",
            "objects": [
                {"name": "DialogLoader", "components": [{"type": "DialogLoader"}]},
                {"name": "AdsController", "components": [ADS_CONTROLLER]},
                {"name": "AnalyticsController", "components": [{"type": "AnalyticsController"}]},
                {"name": "GemController", "components": [{"type": "GemController"}]},
            ] + players() + [
                {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, 0],
                 "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 100,
                                 "keepWidthBelowAspect": KEEP_WIDTH}]},
                root]}


if __name__ == "__main__":
    write_json("Scenes/Map.json", scene())
