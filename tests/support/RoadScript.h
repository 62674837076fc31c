#pragma once
// The scripted road through the real game binary, from the home screen to a won level 1.
#include <string>

namespace testsupport {

// Home → Play → arcade (or time) → the map → Level1 → the level card's Play → the pattern card's
// Play → level 1 won with three centre hits.
//
// The aim rule: every frame the finger is down the aim steps; a direction counts after five
// frames of movement that way and then keeps turning; without five upward frames the aim sinks.
// So each shot waits for the arrow to come up (0.3 s), raises the aim for 25 upward frames (the
// sixth on rises), stops the rise with six downward frames and five upward ones (which hold the
// pitch), then turns right for 20 frames and lets go at once. Level 1's target stands straight
// ahead 20 m off; the arrow leaves the bow a little to the left of the camera's line and arcs
// down to it, hence the turn and the raised aim (about 5 degrees right and 7 up). Worked out on
// the aim rule and checked by trying: the arrow lands within a few centimetres of the centre.
//
// Seed 1 draws a wind of 50 km/h or less on this road: no wind, so no drift. Every random draw
// before the level (home, map, dialogs) moves the wind; if this road stops winning, look at the
// arrows' "Arrow touched" lines in the log printed by the failure first.
//
// `onTheMap` runs as soon as the map scene is loading, before the player looks at it;
// `inTheLevel` once the level has started, before the first shot.
inline std::string RoadToTheWin(const std::string& mode = "arcade", const std::string& onTheMap = "",
                                const std::string& inTheLevel = "") {
    std::string s =
        "frames 3\n"
        "tap Play\n"
        "wait 0.5\n"
        "tap " + mode + "\n"
        "until \"Loading scene \\\"Map\\\"\" 5\n" +
        onTheMap +
        "wait 1.5\n"
        "tap Level1\n"
        "wait 1\n"
        "tap Play\n"  // the level card
        "wait 1\n"
        "tap Play\n"  // the bow pattern card
        "until \"Loading scene \\\"1\\\"\" 5\n"
        "until \"Level start 1 arrows " + std::string(mode == "time" ? "50" : "9") + " target 3\" 10\n"
        "wait 0.5\n" +
        inTheLevel;
    for (int shot = 0; shot < 3; ++shot) {
        s += "press hitArea\n"
             "frames 18\n"
             "move 0 4 25\n"
             "move 0 -4 6\n"
             "move 0 4 5\n"
             "move 4 0 20\n"
             "release\n";
        s += shot < 2 ? "until \"Arrow touched \\\"yello\\\"\" 3\nwait 2.5\n" : "until \"Level 1 won:\" 5\n";
    }
    return s;
}

}  // namespace testsupport
