#pragma once
// Plays a level as a player would, through the real input path only: a press on the range
// ("hitArea"), one-pixel drags frame by frame, and the release. It reads what a player sees (the
// targets, the aim, the reticle, where the arrow ended) and knows the aim rule and the flight
// (the force, the undrifted lift and gravity) as a practised player does; it writes nothing into
// the game's objects.
//
// For each arrow it picks the nearest centre ring (else a scoring object) and foresees where it
// will be when the arrow arrives (a target at rest stays; a repeating movement is foreseen from
// what it did before), works out the aim angles for that point with the wind the board shows
// (speed and direction, and what the bow pattern in use makes of them), plans the drags the aim
// rule needs to hold the pitch there and to turn the yaw through it, and lets go on the frame the
// plan meets the aim. What is left between where an arrow ended and where it was meant to go on
// a target at rest is taken off the next aims.
#include <string>

namespace app {
class App;
class FrameDriver;
}  // namespace app

namespace tools {

struct BotRun {
    int level = 0;
    bool arcade = false;
    bool won = false;
    int arrows = 0;        // arrows shot
    int hits = 0;
    float seconds = 0;     // game time from the level start to the win (or the end)
    float wind = 0;        // km/h drawn for the attempt
    std::string why;       // how it ended when not won
};

BotRun PlayLevel(app::App& app, app::FrameDriver& driver, int level, bool arcade);

}  // namespace tools
