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
#include <cstdint>
#include <string>
#include <vector>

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
    int continues = 0;     // continues bought after a loss
    // Each scoring hit: the arrow that made it (1 = the first shot), and when that arrow left,
    // on the time-mode clock (seconds used; 0 in arcade mode) and in game seconds.
    struct Hit {
        int arrow = 0;
        int clockUsed = 0;
        float seconds = 0;
    };
    std::vector<Hit> hitLog;
};

// How a person errs, for telling how hard a level is for people rather than whether it can be won.
// These are plain assumptions, not measurements of anyone:
// - the aim at the release scatters around what was meant, a Gaussian of `aimSigma` degrees in
//   yaw and in pitch (hand and eye: where the reticle "looks" centred);
// - the release itself comes a Gaussian `releaseSigma` seconds early or late; while the view still
//   turns, that lands as a yaw error of the turn's speed times the slip, so quicker aim speeds
//   make a level harder;
// - the wind board is read once per attempt with a relative error of `windSpeedSigma` in its
//   strength and `windDirSigma` degrees in its direction, and the whole drift is judged from that;
// - before each press the player looks and thinks for a Gaussian `thinkMean` +- `thinkSigma`
//   seconds (at least `thinkMin`), so the clock of time mode runs while they do;
// - leading a moving target, the arrow's arrival is misjudged by a Gaussian `leadSigma` seconds;
// - after each arrow on a still target the player moves the next aim by a part of what the last
//   one missed by, the part drawn per arrow (mean `correctGain`, spread `correctSigma`).
// Everything is drawn from the run's seed, so a run repeats.
struct PlayerModel {
    std::string name = "perfect";
    float aimSigma = 0;        // degrees
    float releaseSigma = 0;    // seconds
    float windSpeedSigma = 0;  // relative
    float windDirSigma = 0;    // degrees
    float thinkMean = 0, thinkSigma = 0, thinkMin = 0;  // seconds
    float leadSigma = 0;       // seconds
    float correctGain = 0.5f, correctSigma = 0;
    // Continues bought with gems after a loss (3 arrows or 30 seconds each, as the game over
    // dialog gives); the player has the gems.
    int continues = 0;
    bool perfect() const { return name == "perfect"; }
};
// "perfect", "casual" or "practised"; false for any other name.
bool PlayerByName(const std::string& name, PlayerModel* out);

// The perfect player (the default) hits almost every arrow and proves a level can be won; the
// others err as above, seeded by `seed`.
BotRun PlayLevel(app::App& app, app::FrameDriver& driver, int level, bool arcade, const PlayerModel& player = PlayerModel(),
                 uint64_t seed = 0);

}  // namespace tools
