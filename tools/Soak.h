#pragma once
// A long run of one game, as a casual player who fidgets plays it: every level in both modes, some
// attempts played out by the aim bot (with continues), others broken into by the settings dialog
// opened mid-aim, back presses at random moments, restarts and scene changes. Between attempts the
// game goes to the map and the live objects, tweens, routines, repeating calls and the memory are
// counted there, so that growth from one attempt to the next shows. A watchdog looks at the play
// state after every frame and calls the game stuck when it has not changed for 60 s of game time
// outside a dialog.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace app {
class App;
class FrameDriver;
}  // namespace app

namespace tools {

struct SoakCounts {
    size_t objects = 0, tweens = 0, routines = 0, invokes = 0;
    long rssKb = 0;
};

struct SoakOptions {
    uint64_t seed = 1;
    double minutes = 0;   // wall time to go on for; 0: one round of every level in both modes
    int continues = 1;    // continues the bot may buy after a loss
    // An attempt in this many is played out by the bot; the others are broken into.
    int playEvery = 3;
    std::vector<int> levels;  // empty: all of them
    std::FILE* log = nullptr; // a line per attempt when given
};

struct SoakReport {
    int attempts = 0, played = 0, won = 0, interrupted = 0;
    uint64_t frames = 0;
    double gameSeconds = 0;
    double worstFrameMs = 0;     // wall time of the slowest frame
    size_t orphanResumes = 0;    // routines resumed after their owner was gone
    // The breaks made: the settings dialog seen open after a tap on the gear mid-aim, back
    // presses, restarts, other scenes loaded while an arrow flew.
    int settingsOpened = 0, backPresses = 0, restarts = 0, sceneChanges = 0;
    std::vector<SoakCounts> checkpoints;  // one per attempt, on the map
    std::vector<std::string> faults;      // stuck states, growth, orphaned routines
};

// Plays on the booted game (a ToolRun's) until the options say stop.
SoakReport RunSoak(app::App& app, app::FrameDriver& driver, const SoakOptions& options);

// Growth between the checkpoints: what a leak of one thing per attempt would show. Empty when
// none grew. Exposed for the soak's own test.
std::vector<std::string> GrowthFaults(const std::vector<SoakCounts>& checkpoints);

}  // namespace tools
