#pragma once
// What the game was started with: the engine's boot settings plus the app's own choices.
// The game itself never reads them: app/GameInstall.cpp hands each choice in as a plain value.
#include <cstdint>
#include <string>

#include "engine/core/Config.h"

namespace app {

struct Options {
    engine::EngineConfig engine;   // --headless --fixed-dt --seed --prefs --window --fullscreen
    bool seedGiven = false;        // --seed was passed (so --seed 0 really seeds with 0)
    std::string logPath;           // --log FILE: the debug log is also written there
    std::string scene = "Home";    // --scene NAME: the first scene
    std::string mode;              // --mode: "time", "arcade", or empty (the game's own default)
    std::string script;            // --script FILE
    uint64_t maxFrames = 0;        // --max-frames N; 0: no limit
    std::string screenshot;        // --screenshot FILE
    std::string feedsBase;         // --feeds-base URL: empty means the game's built-in server
    std::string network;           // --network: "on", "off", or empty (sampled by the platform)
    std::string ads;               // --ads key=value,...: the ads stand-in's settings (fill, delay, ...)
    std::string analyticsPath;     // --analytics FILE: the events file (default: beside the prefs)
    bool help = false;             // --help

    // The options of the running game (set by the app at boot, and by the test fixture).
    static const Options& Current() { return Storage(); }
    static void SetCurrent(const Options& o) { Storage() = o; }

private:
    static Options& Storage() {
        static Options current;
        return current;
    }
};

}  // namespace app
