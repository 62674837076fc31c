#!/usr/bin/env python3
"""Writes the dialog templates (resources/Dialog/*.json) in one shared look.

Every dialog has the same shape: the root is a full-screen backdrop (stretched rect, black image,
the dialog's component), its first child "panel" is the visible box. The openers fade the
backdrop in and grow the panel from 0 to an end scale that differs per dialog and per scene (the
won and game over dialogs end at 1.5, the shop in a level at 0.6, the settings in a level at 0.5,
...), so each panel below is laid out at the size that reads well at its end scale.

Buttons are named after the operation they run, so scripts and tests tap them by name."""
import bow_patterns
from gen_common import (BODY, GEM, GO, INSET, MUTED, NEUTRAL, PANEL, PANEL_EDGE, STOP, TITLE, VIDEO, button, image, label,
                        panel, rect, safe, text, write_json)

def dialog(name, component, panel_obj, note):
    """The dialog's root: a backdrop over the whole screen; its panel centres in the safe area."""
    comp = {"type": component} if isinstance(component, str) else component
    safe(panel_obj)
    return {"_note": note, "name": name,
            "components": [rect((0, 0), (1, 1), size=(10, 10)), image("#00000000"), comp],
            "children": [panel_obj]}


def close_cross(action, pos, name="close", radius=34):
    return button(name, "\u2715", action, pos, (radius * 2, radius * 2), STOP, font=int(radius * 1.1))


def write(name, obj):
    write_json(f"Dialog/{name}.json", obj)


# --- small dialogs (ExitleveDialog): laid out for their end scale ---------------------------------

def small(title, body, buttons, size=(620, 360), title_font=46, body_font=30, extra=None, end_scale=1.0):
    w, h = size
    kids = [label("title", title, (0, h / 2 - 62), (w - 80, 70), title_font, TITLE, True),
            label("message", body, (0, 12), (w - 90, h * 0.36), body_font, BODY)]
    kids += buttons
    if extra:
        kids += extra
    return panel(size, kids, end_scale)


def level_exit():
    p = small("Leave the level?", "Your progress in this attempt\nwill be lost.", [
        button("No", "Stay", "ExitleveDialog.No", (-130, -112), (220, 80), GO),
        button("yes", "Leave", "ExitleveDialog.yes", (130, -112), (220, 80), STOP)])
    write("LevelExit", dialog("LevelExit", "ExitleveDialog", p, "leave the level (yes) or stay (No)"))


def gem_not_enough():
    p = small("Not enough gems", "Get more gems in the shop\nby watching a short video.", [
        button("No", "Back", "ExitleveDialog.No", (-130, -112), (220, 80), NEUTRAL),
        button("yes", "Shop", "ExitleveDialog.yes", (130, -112), (220, 80), GEM)],
        extra=[label("gem", "\u25C6", (0, 86), (80, 60), 44, "#C39BD3", best_fit=False)])
    # The title sits above the gem sign.
    p["children"][0]["children"][0]["components"][0]["anchoredPosition"] = [0, 128]
    write("GemNotEnughDialog", dialog("GemNotEnughDialog", "ExitleveDialog", p,
                                      "too few gems: to the shop (yes) or back (No)"))


def game_mode():
    w, h = 720, 420
    kids = [label("title", "Choose a game mode", (0, 140), (w - 220, 70), 44, TITLE, True),
            close_cross("ExitleveDialog.close", (w / 2 - 44, h / 2 - 44)),
            button("time", "\u23F1 Time", "ExitleveDialog.time", (-160, -10), (260, 110), NEUTRAL, 40),
            label("timeInfo", "hit the targets\nbefore the clock runs out", (-160, -124), (320, 76), 24, MUTED),
            button("arcade", "\u27B6 Arcade", "ExitleveDialog.arcade", (160, -10), (260, 110), GO, 40),
            label("arcadeInfo", "hit the targets\nwith the arrows you have", (160, -124), (320, 76), 24, MUTED)]
    # The clock sign is the font's; the arrow sign too.
    kids[2]["children"][0]["components"][1]["text"] = "Time"
    kids[4]["children"][0]["components"][1]["text"] = "Arcade"
    write("GameModeDialog", dialog("GameModeDialog", "ExitleveDialog", panel((w, h), kids),
                                   "the home screen's mode choice: time or arcade"))


def under_construction():
    # End scale 0.4 in a level: everything is drawn large.
    p = small("More levels soon!", "You have played every level.\nNew ones are on their way.", [
        button("close", "Map", "ExitleveDialog.close", (0, -250), (420, 150), GO, 64)],
        size=(1300, 760), title_font=104, body_font=62, end_scale=0.4)
    p["children"][0]["children"][0]["components"][0]["anchoredPosition"] = [0, 250]
    p["children"][0]["children"][0]["components"][0]["sizeDelta"] = [1200, 150]
    p["children"][0]["children"][1]["components"][0]["sizeDelta"] = [1200, 240]
    write("UnderConstruction", dialog("UnderConstruction", "ExitleveDialog", p,
                                      "after the last level: close goes to the map"))


def ads_not_load():
    # End scale 0.35 in a level, 1 on the map: drawn large enough for the smaller one, small
    # enough to fit a 4:3 window at the larger; the rim is drawn for a scale between the two.
    p = small("No video right now", "Please try again in a moment.", [
        button("close", "OK", "ExitleveDialog.close", (0, -170), (340, 130), NEUTRAL, 58)],
        size=(960, 540), title_font=80, body_font=54, end_scale=0.5)
    p["children"][0]["children"][0]["components"][0]["anchoredPosition"] = [0, 160]
    p["children"][0]["children"][0]["components"][0]["sizeDelta"] = [780, 120]
    p["children"][0]["children"][1]["components"][0]["anchoredPosition"] = [0, 10]
    p["children"][0]["children"][1]["components"][0]["sizeDelta"] = [860, 130]
    write("AdsNotLoad", dialog("AdsNotLoad", "ExitleveDialog", p, "no rewarded video is ready"))


def network():
    p = small("No connection", "Connect to the internet\nto watch a video.", [
        button("close", "OK", "ExitleveDialog.close", (0, -112), (240, 80), NEUTRAL)])
    write("network", dialog("network", "ExitleveDialog", p, "a video was asked for without a network"))


def coin_success():
    p = small("Well done!", "The gems are yours.", [
        button("close", "OK", "ExitleveDialog.close", (0, -112), (240, 80), GO)],
        extra=[label("gem", "\u25C6 +50", (0, 60), (300, 60), 40, "#C39BD3", True, best_fit=False)])
    p["children"][0]["children"][1]["components"][0]["anchoredPosition"] = [0, -10]
    write("coinSuccess", dialog("coinSuccess", "ExitleveDialog", p, "a rewarded video paid its gems"))


# --- the end of a level (end scale 1.5) ----------------------------------------------------------

def stat(name, caption, pos, width=170, color="#FFFFFF"):
    return {"name": name + "Box", "components": [rect(pos=pos, size=(width, 74)), image(INSET, 14)],
            "children": [
                {"name": "caption", "components": [rect((0, 1), (1, 1), (0, -14), (0, 22)),
                                                   text(caption, 15, MUTED, True)]},
                {"name": name, "components": [rect((0, 0), (1, 1), (0, -10), (-10, -30)),
                                              text("0", 30, color, True, best_fit=True)]}]}


def star_slot(i, x):
    """A dim star that is always there and, above it, the gold star that flies in when earned.

    The gold star's start pose (raised, large, turned and invisible at scale 0 would show
    nothing of the flight) is what the star animation moves away from."""
    tilt = [-1.12, 0.0, 1.2][i]
    y = 8 if i == 1 else -6
    return {"name": "slot%d" % (i + 1), "euler": [0, 0, tilt],
            "components": [rect(pos=(x, y), size=(96, 96)), text("\u2605", 80, "#33415C", best_fit=False)],
            "children": [{"name": "star%d" % (i + 1), "position": [0, 90, 0], "euler": [0, 0, 40], "scale": 0.0,
                          "components": [rect(pos=(0, 90), size=(96, 96)), text("\u2605", 80, "#FFD166")]}]}


def game_win():
    w, h = 480, 380
    kids = [label("title", "Level complete!", (0, 151), (w - 60, 48), 32, TITLE, True)]
    kids += [star_slot(i, x) for i, x in enumerate((-96, 0, 96))]
    for k in kids[1:]:
        k["components"][0]["anchoredPosition"][1] += 67
    # Score, arrows used and the gems the win paid, side by side.
    kids += [stat("txtScore", "SCORE", (-148, -31), 136), stat("txtUsedArrow", "ARROWS USED", (0, -31), 136),
             stat("txtGems", "GEMS EARNED", (148, -31), 136, "#C39BD3")]
    # The level's records in this mode, and a badge when the win set one.
    kids += [label("txtRecord", "Best: no win yet", (0, -95), (w - 60, 30), 17, MUTED, True),
             {"name": "newBest", "active": False,
              "components": [rect(pos=(184, 68), size=(92, 36)), image(STOP, 12, raycast=False)],
              "children": [label("caption", "New best!", (0, 0), (84, 30), 17, "#FFFFFF", True)]}]
    kids += [button("Back", "Map", "GameWin.btn_BackAndClose", (-150, -151), (130, 52), NEUTRAL, 22),
             button("Restart", "Again", "GameWin.btn_Restart", (0, -151), (130, 52), VIDEO, 22),
             button("Next", "Next", "GameWin.btn_Next", (150, -151), (130, 52), GO, 22)]
    comp = {"type": "GameWin", "txtScore": "GameWin/panel/face/txtScoreBox/txtScore",
            "txtUsedArrow": "GameWin/panel/face/txtUsedArrowBox/txtUsedArrow",
            "txtGems": "GameWin/panel/face/txtGemsBox/txtGems",
            "stars": ["GameWin/panel/face/slot%d/star%d" % (i, i) for i in (1, 2, 3)],
            "txtRecord": "GameWin/panel/face/txtRecord", "newBest": "GameWin/panel/face/newBest"}
    write("GameWin", dialog("GameWin", comp, panel((w, h), kids, 1.5),
                            "the level won dialog: stars, score, arrows used, gems earned; Next, Again, Map"))


def game_over():
    w, h = 480, 350
    kids = [label("title", "Level failed", (0, 136), (w - 60, 48), 32, STOP, True),
            label("infoTxt", "out of time", (0, 90), (w - 60, 36), 24, BODY, False),
            button("buyArrow", "\u25C6 5  for 3 arrows", "GameOver.BuyArrow", (-108, -2), (204, 84), GEM, 20),
            button("buyTime", "\u25C6 5  for 30 seconds", "GameOver.BuyArrow", (-108, -2), (204, 84), GEM, 20,
                   active=False),
            {"name": "Reward", "components": [rect(pos=(108, -2), size=(204, 84)), image(VIDEO, 25),
                                              {"type": "Button", "onClick": ["GameOver.Reward"]}],
             "children": [{"name": "rewardTxt", "components": [
                 rect((0, 0), (1, 1), size=(-14, -10)),
                 text("Watch video \nand get 30 second", 20, "#FFFFFF", True, best_fit=True)]}]},
            button("GiveUp", "Give up", "GameOver.GiveUp", (0, -120), (200, 60), STOP, 24),
            {"name": "loading", "active": False, "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                                image("#0D1B2AE6", 24)],
             "children": [label("caption", "Loading a video\u2026", (0, 0), (360, 50), 26, BODY, True)]}]
    comp = {"type": "GameOver", "loading": "GameOver/panel/face/loading", "infoTxt": "GameOver/panel/face/infoTxt",
            "buyTime": "GameOver/panel/face/buyTime", "buyArrow": "GameOver/panel/face/buyArrow",
            "rewardTxt": "GameOver/panel/face/Reward/rewardTxt"}
    write("GameOver", dialog("GameOver", comp, panel((w, h), kids, 1.5),
                             "the game over dialog: give up, continue for gems or after a video"))


# --- the map's dialogs -----------------------------------------------------------------------------

def level_info():
    w, h = 640, 420
    info = lambda name, cap, val, x: {"name": name + "Box", "components": [rect(pos=(x, 28), size=(220, 130)),
                                                                            image(INSET, 18)],
                                      "children": [
                                          {"name": cap[0], "components": [rect((0, 1), (1, 1), (0, -24), (0, 34)),
                                                                          text(cap[1], 24, MUTED, True)]},
                                          {"name": name, "components": [rect((0, 0), (1, 1), (0, -16), (-16, -50)),
                                                                        text(val, 46, "#FFFFFF", True, best_fit=True)]}]}
    limit = info("ArrowLimitvalue", ("ArrowLimitLabel", "Arrow"), "0", -130)
    target = info("target", ("targetCaption", "Target"), "0", 130)
    # Title, boxes, the "Best" line and Play, top to bottom, with room between each.
    kids = [{"name": "title", "components": [rect(pos=(0, 158), size=(400, 70))],
             "children": [label("caption", "LEVEL", (-50, 0), (200, 70), 44, TITLE, True),
                          label("levelnumber", "1", (90, 0), (120, 70), 50, "#FFFFFF", True)]},
            close_cross("LevelInfoDialog.Close", (w / 2 - 44, h / 2 - 44), name="Close"),
            limit, target,
            label("txtRecord", "Best: no win yet", (0, -70), (w - 80, 36), 26, MUTED, True),
            button("Play", "Play", "LevelInfoDialog.Play", (0, -150), (260, 86), GO, 40)]
    comp = {"type": "LevelInfoDialog", "levelnumber": "LevelInfoDialog/panel/face/title/levelnumber",
            "target": "LevelInfoDialog/panel/face/targetBox/target",
            "ArrowLimitLabel": "LevelInfoDialog/panel/face/ArrowLimitvalueBox/ArrowLimitLabel",
            "ArrowLimitvalue": "LevelInfoDialog/panel/face/ArrowLimitvalueBox/ArrowLimitvalue",
            "txtRecord": "LevelInfoDialog/panel/face/txtRecord"}
    write("LevelInfoDialog", dialog("LevelInfoDialog", comp, panel((w, h), kids),
                                    "the level card: number, limit and target from the level file"))


# The cards show the bow colour the level paints (tools/bow_patterns.py).
PATTERNS = [(p["short"], p["bow"], p["price"], p["drift"]) for p in bow_patterns.PATTERNS]


def bow_pattern():
    w, h = 1040, 580
    cards = []
    for i, (name, colour, price, drift) in enumerate(PATTERNS):
        x = -392 + i * 196
        n = i + 1
        label_text = "Selected" if n == 1 else str(price)
        cards.append({"name": "pattern%d" % n, "components": [rect(pos=(x, 0), size=(184, 300)), image(INSET, 22)],
                      "children": [
                          label("name", name, (0, 118), (170, 40), 28, TITLE, True),
                          {"name": "bow", "components": [rect(pos=(0, 40), size=(150, 116)),
                                                         text("\u27B3", 96, colour, best_fit=False)]},
                          label("drift", drift, (0, -26), (170, 32), 22, MUTED),
                          {"name": "play", "components": [rect(pos=(0, -100), size=(160, 60)), image("#FFFFFF", 20),
                                                          {"type": "Button",
                                                           "onClick": ["BowPattern.SelectPattern%d" % n]}],
                           "children": [{"name": "gem", "active": n != 1, "components": [
                                             rect(pos=(-58, 0), size=(30, 40)), text("\u25C6", 24, GEM)]},
                                        {"name": "txtLabel", "components": [
                                            rect((0, 0), (1, 1), size=(-16, -8)),
                                            text(label_text, 26, "#1B263B", True, best_fit=True)]}]},
                          {"name": "lock", "active": n != 1, "components": [rect(pos=(0, 50), size=(174, 150)),
                                                                           image("#0D1B2A99", 18, raycast=False)],
                           "children": [label("sign", "locked", (0, 0), (160, 40), 24, BODY, True)]}]})
    kids = [label("title", "Choose your bow", (0, 226), (640, 70), 48, TITLE, True),
            close_cross("BowPattern.Close", (w / 2 - 50, h / 2 - 50), name="Close"),
            {"name": "content", "components": [rect(pos=(0, -6), size=(980, 300))], "children": cards},
            button("Play", "Play", "BowPattern.Play", (0, -222), (260, 80), GO, 38)]
    confirm = {"name": "conformation", "active": False,
               "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#00000000")],
               "children": [safe(panel((640, 340), [
                   label("conformationtxt", "", (0, 50), (560, 140), 30, BODY),
                   button("No", "No", "BowPattern.No", (-130, -100), (220, 80), STOP),
                   button("unLockBow", "Unlock", "BowPattern.unLockBow", (130, -100), (220, 80), GEM)]))]}
    comp = {"type": "BowPattern", "content": "BowPatternDialog/panel/face/content",
            "conformarionDialog": "BowPatternDialog/conformation",
            "conformationtxt": "BowPatternDialog/conformation/panel/face/conformationtxt",
            "prices": [price for _, _, price, _ in PATTERNS]}
    d = dialog("BowPatternDialog", comp, panel((w, h), kids),
               "five bow patterns: select an owned one, buy a locked one, and Play")
    d["children"].append(confirm)
    write("BowPatternDialog", d)


def shop():
    # End scale 1 on the map, 0.6 in a level.
    w, h = 900, 560
    kids = [label("title", "Gem shop", (0, 205), (600, 80), 54, TITLE, True),
            close_cross("ShopDialog.OnClose", (w / 2 - 54, h / 2 - 54), radius=42),
            {"name": "offer", "components": [rect(pos=(0, 10), size=(640, 230)), image(INSET, 26)],
             "children": [label("gem", "\u25C6 50", (0, 62), (400, 80), 64, "#C39BD3", True),
                          label("what", "free gems for a short video", (0, -8), (560, 44), 30, BODY),
                          label("timerString", "Watch video to\nget 50 coins", (0, -74), (560, 84), 30, "#FFFFFF",
                                True)]},
            button("watch", "Watch", "ShopDialog.WatchVideo", (0, -186), (320, 100), VIDEO, 44)]
    comp = {"type": "ShopDialog", "timerString": "ShopDialog/panel/face/offer/timerString", "nextAdsTimeInSec": 300}
    write("ShopDialog", dialog("ShopDialog", comp, panel((w, h), kids, 0.8),
                               "gems for a rewarded video, with its cool-down"))


def switch(holder, action, caption, colour, pos, shown):
    """One face of a two-state switch: the holder is what the dialog shows or hides, the button
    inside it carries the operation's name (both faces run the same operation)."""
    return {"name": holder, "active": shown, "components": [rect(pos=pos, size=(260, 104))],
            "children": [button(action, caption, "Setting." + action, (0, 0), (260, 104), colour, 46)]}


# The second page's rows: two columns of four.
OPTION_ROWS = [("AimSensitivity", "Aim speed"), ("ShotTrace", "Shot trace"), ("LeftHanded", "Left-handed"),
               ("ColourSafeRings", "Colour-safe rings"), ("ReducedMotion", "Reduced motion"),
               ("DrawZoom", "Zoom on aim"), ("HitCard", "Hit card")]


def option_row(key, caption, pos):
    """A caption on the left and, on the right, a switch named after its key (its caption tells
    On or Off), or for the aim speed a slower and a faster button around the value."""
    if key == "AimSensitivity":
        control = [button("AimSlower", "\u2212", "Setting.OnAimSlower", (24, 0), (90, 90), NEUTRAL, 48),
                   label("value", "1.0x", (112, 0), (80, 64), 34, "#FFFFFF", True),
                   button("AimFaster", "+", "Setting.OnAimFaster", (200, 0), (90, 90), NEUTRAL, 48)]
    else:
        control = [button(key, "Off", "Setting.On" + key, (164, 0), (164, 90), "#5C677D", 40)]
    # The buttons are 90 tall: 45 px at a level's half scale, still a finger's width.
    return {"name": key + "Row", "components": [rect(pos=pos, size=(500, 100)), image(INSET, 24, raycast=False)],
            "children": [label("caption", caption, (-130, 0), (220, 70), 34, BODY, True, align=3)] + control}


def options_page(w, h):
    """The "Play your way" page: it covers the first page (its face is opaque and takes the taps)."""
    rows = [option_row(key, caption, (-258 + 516 * (i // 4), 130 - 108 * (i % 4)))
            for i, (key, caption) in enumerate(OPTION_ROWS)]
    kids = [label("title", "Play your way", (0, 246), (560, 100), 64, TITLE, True),
            button("OptionsBack", "\u2039 Back", "Setting.OnOptionsBack", (-w / 2 + 150, h / 2 - 66), (220, 96),
                   NEUTRAL, 40),
            close_cross("Setting.close", (w / 2 - 66, h / 2 - 66), radius=52)] + rows
    return {"name": "optionsPage", "active": False,
            "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#1B263B", 51.4)], "children": kids}


def setting():
    # End scale 1 on the home screen and the map, 0.5 in a level: drawn large, yet at 1 it still
    # fits a 4:3 window.
    w, h = 1080, 660
    kids = [label("title", "Settings", (0, 246), (600, 100), 72, TITLE, True),
            close_cross("Setting.close", (w / 2 - 66, h / 2 - 66), radius=52),
            label("musicCaption", "Music", (-180, 152), (260, 66), 48, BODY, True),
            switch("btnMusicOn", "OnMusic", "On", GO, (-180, 62), True),
            switch("btnMusicOff", "OnMusic", "Off", "#5C677D", (-180, 62), False),
            label("soundCaption", "Sound", (180, 152), (260, 66), 48, BODY, True),
            switch("btnSoundOn", "OnSound", "On", GO, (180, 62), True),
            switch("btnSoundOff", "OnSound", "Off", "#5C677D", (180, 62), False),
            label("volumeCaption", "Volume", (-340, -62), (240, 66), 48, BODY, True, align=3),
            # The slider takes the finger over a strip 96 tall (48 px at a level's half scale) around
            # the 56-tall track it draws.
            {"name": "soundSlider", "components": [rect(pos=(130, -62), size=(600, 96)), image("#00000000", 0),
                                                   {"type": "Slider", "value": 1, "minValue": 0, "maxValue": 1,
                                                    "fillRect": "Setting/panel/face/soundSlider/fillArea/fill",
                                                    "handleRect": "Setting/panel/face/soundSlider/handleArea/handle",
                                                    "onValueChanged": ["Setting.OnChangeSlider"]}],
             "children": [{"name": "track", "components": [rect((0, 0.5), (1, 0.5), size=(0, 56)),
                                                           image(INSET, 28, raycast=False)]},
                          {"name": "fillArea", "components": [rect((0, 0), (1, 1), size=(-24, -60))],
                           "children": [{"name": "fill", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                                        image(TITLE, 18, raycast=False)]}]},
                          {"name": "handleArea", "components": [rect((0, 0), (1, 1), size=(-60, 0))],
                           "children": [{"name": "handle", "components": [rect((0, 0), (0, 1), size=(76, -8)),
                                                                          image("#FFFFFF", 44)]}]}]},
            button("rate", "Rate", "Setting.rate", (-378, -222), (236, 104), NEUTRAL, 42),
            button("share", "Share", "Setting.share", (-126, -222), (236, 104), NEUTRAL, 42),
            button("Feedback", "Feedback", "Setting.Feedback", (126, -222), (236, 104), NEUTRAL, 42),
            button("Back", "Leave", "Setting.Back", (378, -222), (236, 104), STOP, 42)]
    # The second page opens from the top left corner, opposite the close cross.
    kids += [button("options", "Play your way", "Setting.OnOptions", (-w / 2 + 190, h / 2 - 66), (300, 96), NEUTRAL,
                    36),
             options_page(w, h)]
    comp = {"type": "Setting", "btnback": "Setting/panel/face/Back", "btnrate": "Setting/panel/face/rate",
            "btnshare": "Setting/panel/face/share", "btnfeedback": "Setting/panel/face/Feedback",
            "btnMusicOn": "Setting/panel/face/btnMusicOn", "btnMusicOff": "Setting/panel/face/btnMusicOff",
            "btnSoundOn": "Setting/panel/face/btnSoundOn", "btnSoundOff": "Setting/panel/face/btnSoundOff",
            "soundSlider": "Setting/panel/face/soundSlider", "options": "Setting/panel/face/optionsPage",
            "aimValue": "Setting/panel/face/optionsPage/AimSensitivityRow/value"}
    write("Setting", dialog("Setting", comp, panel((w, h), kids, 0.7),
                            "music and sound switches, the shared volume, rate/share/feedback and leave"))


def loading():
    # The opener sizes the root per scene and scales the panel to 0.6 in a level.
    w, h = 760, 240
    kids = [label("title", "Loading\u2026", (0, 60), (600, 70), 46, TITLE, True),
            {"name": "bar", "components": [rect(pos=(0, -30), size=(600, 44)), image(INSET, 22)],
             "children": [{"name": "fill", "components": [rect((0, 0), (1, 1), size=(-10, -10)),
                                                          image(GO, 18, raycast=False, fillMethod=1, fillOrigin=0,
                                                                fillAmount=0)]}]},
            label("value", "0", (0, -86), (200, 44), 30, BODY, True)]
    comp = {"type": "Loadingbar", "fullProgressBar": "loading/panel/face/bar/fill", "value": "loading/panel/face/value"}
    write("loading", dialog("loading", comp, panel((w, h), kids, 0.6), "the loading bar of a scene change"))


# --- online: the update notice and the maker's other apps ----------------------------------------

def update_available():
    p = small("Update available", "A new version of the game\nis waiting in the store.", [
        button("OnlaterbtnUpdateDialog", "Later", "UpdateDialog.OnlaterbtnUpdateDialog", (-130, -112), (220, 80),
               NEUTRAL),
        button("OnUpdatebtnUpdateDialog", "Update", "UpdateDialog.OnUpdatebtnUpdateDialog", (130, -112), (220, 80),
               GO)])
    write("UpdateAvailbleDialog", dialog("UpdateAvailbleDialog", {"type": "UpdateDialog",
                                                                  "nextNextDayDialogTime": 86400}, p,
                                         "a newer version is published: to the store (update) or later"))


ENTRY_STRIDE = 160  # canvas units from one entry of the apps list to the next


def our_apps():
    w, h = 900, 600
    view_w, view_h = 820, 430
    content = {"name": "content", "components": [rect((0.5, 1), (0.5, 1), (0, 0), (view_w, 0), pivot=(0.5, 1))]}
    scroll = {"name": "scroll", "components": [
        rect(pos=(0, -48), size=(view_w, view_h)), image(INSET, 18),
        {"type": "ScrollView", "content": "OurApps/panel/face/scroll/viewport/content",
         "viewport": "OurApps/panel/face/scroll/viewport", "horizontal": False, "vertical": True,
         "movementType": 2}],
        "children": [{"name": "viewport", "components": [rect((0, 0), (1, 1), size=(0, 0))],
                      "children": [content]}]}
    kids = [label("title", "More games", (0, 244), (600, 70), 48, TITLE, True),
            close_cross("OurApps.Close", (w / 2 - 50, h / 2 - 50), name="Close"),
            scroll,
            label("msz", "", (0, -48), (700, 120), 32, BODY)]
    comp = {"type": "OurApps", "content": "OurApps/panel/face/scroll/viewport/content",
            "msz": "OurApps/panel/face/msz", "entryStride": ENTRY_STRIDE}
    write("OurApps", dialog("OurApps", comp, panel((w, h), kids), "the maker's other apps, one entry each"))


def our_app_panel():
    # One entry of the apps list; the texts come from the network, so no rich-text tags apply.
    # A long title or description shrinks only down to a size that still reads on a 4:3 phone;
    # the description has room for three lines, the title for two.
    w, h = 780, ENTRY_STRIDE
    title_text = text("", 30, TITLE, True, align=3, best_fit=True, min_size=20)
    title_text["richText"] = False
    desc_text = text("", 22, BODY, align=0, best_fit=True, min_size=19)
    desc_text["richText"] = False
    entry = {"_note": "one of the maker's apps: picture, title, description; OpenApp opens its store page",
             "name": "ourappPanel",
             "components": [rect((0.5, 1), (0.5, 1), (0, 0), (w, h - 12)), image(PANEL, 20),
                            {"type": "OurAppDataManager", "title": "ourappPanel/title",
                             "description": "ourappPanel/description", "appImage": "ourappPanel/appImage"}],
             "children": [
                 {"name": "appImage", "components": [rect(pos=(-w / 2 + 64, 0), size=(100, 100)),
                                                     image("#FFFFFF00", 16, raycast=False)]},
                 {"name": "title", "components": [rect(pos=(-20, 40), size=(440, 52)), title_text]},
                 {"name": "description", "components": [rect(pos=(-20, -24), size=(440, 76)), desc_text]},
                 button("OpenApp", "Open", "OurAppDataManager.OpenApp", (w / 2 - 100, 0), (160, 70), GO, 30)]}
    write("ourappPanel", entry)

def privacy_policy():
    """The privacy policy screen: a bar along the top with the back button and the title; the
    web view fills the rest of the screen (10 px from the sides, 100 px from the top), so the
    bar is laid out inside the top 100 px of the smallest window. Shown at once, no opening look.
    Below the bar the no-connection panel: its image is the panel's backdrop, its first child
    the message box."""
    # The opener gives the root a size delta of 10 x 10 (5 units beyond each window edge): the bar
    # takes them back so that it lies exactly along the window's top.
    bar = {"name": "panel", "components": [rect((0, 1), (1, 1), pos=(0, -49), size=(-10, 88)), image(PANEL)],
           "children": [
               {"name": "rim", "components": [rect((0, 0), (1, 0), pos=(0, 2), size=(0, 4)),
                                              image(PANEL_EDGE, raycast=False)]},
               button("back", "\u2190 Back", "PrivacyPolicyWebView.back", (0, 0), (170, 60), NEUTRAL, 28),
               label("title", "Privacy Policy", (0, 0), (640, 64), 36, TITLE, True)]}
    # The back button sits at the bar's left end.
    back = bar["children"][1]["components"][0]
    back["anchorMin"] = back["anchorMax"] = [0, 0.5]
    back["anchoredPosition"] = [105, 0]
    back["safeArea"] = True
    message = small("No connection", "Connect to the internet\nto read the privacy policy.", [
        button("close", "OK", "PrivacyPolicyWebView.close", (0, -112), (240, 80), NEUTRAL)])
    message["name"] = "message"
    safe(message)
    connection = {"name": "connectionPanel", "components": [rect((0, 0), (1, 1)), image("#00000000")],
                  "children": [message]}
    connection["components"][0]["sizeDelta"] = [0, 0]
    comp = {"type": "PrivacyPolicyWebView", "connectionPanel": "pravicypolicyDialog/connectionPanel"}
    d = dialog("pravicypolicyDialog", comp, bar, "the privacy policy page in a web view, or the no-connection panel")
    del bar["components"][0]["safeArea"]  # the bar runs along the whole top; its back button keeps out of a notch
    d["components"][1]["color"] = "#0D1B2AFF"
    d["children"].append(connection)
    write("pravicypolicyDialog", d)


if __name__ == "__main__":
    for make in (level_exit, gem_not_enough, game_mode, under_construction, ads_not_load, network, coin_success,
                 game_win, game_over, level_info, bow_pattern, shop, setting, loading, update_available, our_apps,
                 our_app_panel, privacy_policy):
        make()
