#pragma once
// How the engine is booted: filled from the command line by the app, or by the test fixture.
#include <cstdint>
#include <string>

namespace engine {

struct EngineConfig {
    bool headless = false;        // null render and audio backends, no window
    float fixedDt = 0;            // > 0: every frame advances the clock by exactly this
    uint64_t seed = 0;            // 0: seeded from the clock
    std::string prefsPath;        // empty: SDL_GetPrefPath()/prefs.sqlite
    std::string resourceDir;      // empty: the built-in resources folder
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool windowSizeGiven = false; // --window was passed (overrides the remembered size)
};

}  // namespace engine
