#pragma once
// Checks one level as the game loads it (headless): its level file, its scenery template and the
// contract of SCENERY.md that an arrow relies on. Each finding is one line of text naming the
// level; no findings means the level is sound.
//
//   - the level file "Level/N" reads in both modes, with the limits, required hits, gems and look
//     limits a level needs (and limits that make sense: arrows at least the required hits);
//   - the scenery template "Levels/level_N" loads and the level scene places it as "Level_N";
//   - every trigger of the level is a ring ("yello" ... "white"), tagged "target" or "border",
//     or the aiming plane "hitArea";
//   - the play area is closed: probes shot in a fan over the whole range of the look limits, at
//     the level's force, without offset, with the undrifted lift and with the strongest drifts,
//     all touch a trigger within 10 s;
//   - the level can be won by sight: its required hits, made one by one on scoring objects in
//     sight (tools/Sight.h) through the arrow's contact rule, never leave it with nothing
//     scoring in sight before the last.
#include <string>
#include <vector>

namespace app {
class App;
class FrameDriver;
}  // namespace app

namespace tools {

struct LevelCheck {
    int level = 0;
    int probes = 0;        // shots of the fan
    int probesEnded = 0;   // of them, ended in a trigger contact within 10 s
    int hitsInSight = 0;   // hits made on objects in sight before a target that stays in sight
    std::vector<std::string> findings;
};

// Loads the level's scene into the running game and checks it (about 10 s of game time).
LevelCheck CheckLevel(app::App& app, app::FrameDriver& driver, int level);

}  // namespace tools
