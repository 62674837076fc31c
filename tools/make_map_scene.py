#!/usr/bin/env python3
"""Writes the level map scene (resources/Scenes/Map.json).

The map root "Map" carries the Canvas, the MapManager and the LevelMap; its first child
"MapCanvas" is the map canvas the map's dialogs hang under. The 35 level nodes stand on a
winding road in one long vertical scroll, level 1 at the bottom. Each node is a round button with
its number, three stars below it, the arrow and target counts beside it, and a lock over it while
it is closed. A gold marker shows the level the player stands on."""
import math

from gen_common import ADS_CONTROLLER, CANVAS, KEEP_WIDTH, players, safe, write_json

LEVELS = 35
STEP_Y = 170          # canvas units between two nodes along the road
AMPLITUDE = 330       # how far the road swings left and right
PAGE_W = 1280
PAGE_H = LEVELS * STEP_Y + 420

GRASS = "#3E7C47"
ROAD = "#E9D8A6"
NODE_OPEN = "#F4A261"
NODE_LOCKED = "#6C757D"
PANEL = "#1B263BE6"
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
    lock = {"name": "Lock", "active": False, "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                             image("#343A40F0", 48, raycast=False)],
            "children": [
                {"name": "shackle", "components": [rect(pos=(0, 12), size=(34, 36)), image("#ADB5BD", 17, False)]},
                {"name": "hole", "components": [rect(pos=(0, 12), size=(18, 24)), image("#343A40", 9, False)]},
                {"name": "body", "components": [rect(pos=(0, -10), size=(46, 34)), image("#CED4DA", 8, False)]}]}
    return {"name": "Level%d" % n,
            "components": [rect((0.5, 0), (0.5, 0), (x, y), (96, 96)), image(NODE_OPEN, 48),
                           {"type": "MapLevel", "Number": n, "UnLock": path + "/UnLock", "Lock": path + "/Lock",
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
                {"name": "rim", "components": [rect((0, 0), (1, 1), size=(-12, -12)),
                                               image("#E76F51", 42, raycast=False)]},
                {"name": "number", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                  text(str(n), 40, "#FFFFFF", True)]},
                {"name": "UnLock", "components": [rect(pos=(0, 0), size=(60, 60)), image("#FFFFFF00", 30),
                                                  {"type": "Button"}]},
                {"name": "PathPivot", "components": [rect(pos=(0, 64), size=(10, 10))]},
                {"name": "StarsHoster", "components": [rect(pos=(0, -66), size=(110, 36))],
                 "children": slots + stars},
                {"name": "SolidStarsHoster", "active": False, "components": [rect(pos=(0, -66), size=(120, 36))],
                 "children": solid},
                {"name": "info", "components": [rect(pos=(side * 150, 0), size=(170, 70)), image("#1B263BB0", 14,
                                                                                              raycast=False)],
                 "children": [
                     {"name": "arrow", "components": [rect(pos=(0, 15), size=(160, 30)),
                                                      text("Arrows", 20, "#FFFFFF", True)]},
                     {"name": "target", "components": [rect(pos=(0, -15), size=(160, 30)),
                                                       text("Target", 20, TITLE, True)]}]},
                lock]}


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
    """Trees and flowers scattered beside the road (drawn with the font's signs)."""
    items = []
    for i in range(LEVELS + 3):
        y = 120 + i * STEP_Y
        road_x = AMPLITUDE * math.sin(i * 0.85)
        for side in (-1, 1):
            x = road_x + side * (260 + (i * 37 % 90))
            if abs(x) > 600:
                x = side * 560
            sign, colour, size = [("\u2663", "#1E5631", 74), ("\u2660", "#2D6A4F", 64),
                                  ("\u273F", "#F7B2BD", 34), ("\u2663", "#40916C", 58)][(i + (side > 0)) % 4]
            items.append({"name": "deco", "components": [rect((0.5, 0), (0.5, 0), (x, y), (90, 90)),
                                                         text(sign, size, colour)]})
    return {"name": "Scenery", "components": [rect((0, 0), (1, 1), size=(0, 0))], "children": items}


def page():
    kids = [road(), scenery()] + [node(n) for n in range(1, LEVELS + 1)]
    kids.append({"name": "PlayerMarker", "components": [rect((0.5, 0), (0.5, 0), road_point(0), (56, 56)),
                                                        text("\u25BC", 48, TITLE, True)]})
    return {"name": "Page1", "components": [rect((0.5, 0), (0.5, 0), (0, 0), (PAGE_W, PAGE_H), pivot=(0.5, 0)),
                                            image(GRASS, 0, raycast=True)],
            "children": kids}


HEADER_H = 100


def top_bar():
    # The bar runs under a notch; what is on it keeps to the safe area.
    return {"name": "TopBar", "components": [rect((0, 1), (1, 1), (0, -HEADER_H // 2), (0, HEADER_H)), image("#1B263BD9", 0)],
            "children": [safe(c) for c in [
                button("OnBack", "\u2190", "MapManager.OnBack", (70, -50), (84, 84), "#457B9D", 44, anchor=(0, 1)),
                {"name": "title", "components": [rect((0.5, 1), (0.5, 1), (0, -50), (500, 70)),
                                                 text("Choose a level", 40, TITLE, True)]},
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
    # The scroll fills the screen (the header lies over its top); its viewport keeps the nodes out of a notch.
    scroll = {"name": "MapScroll",
              "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#2F6B3A", 0),
                             {"type": "ScrollView", "content": "Map/MapCanvas/MapScroll/Viewport/Page1",
                              "viewport": "Map/MapCanvas/MapScroll/Viewport", "horizontal": False,
                              "vertical": True, "movementType": 2}],
              "children": [safe({"name": "Viewport", "components": [rect((0, 0), (1, 1), size=(0, 0))],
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
