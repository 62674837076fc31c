#pragma once
// How the engine is booted: filled from the command line by the app, or by the test fixture.
#include <cstdint>
#include <string>

namespace engine {

// Window pixels along each edge that a notch, a rounded corner or a system bar may cover: the UI
// keeps what the player must see and touch inside the rest (RectTransform::safeArea).
struct SafeAreaInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeAreaInsets&) const = default;
    // The safe part of a w x h screen as lower-left and upper-right corners (pixels, bottom-left
    // origin); insets are cut down so that at least a pixel stays safe on each axis.
    void SafeCorners(float w, float h, float lo[2], float hi[2]) const {
        auto clamp = [](float v, float top) { return v < 0 ? 0 : v > top ? top : v; };
        float l = clamp(float(left), w - 1), r = clamp(float(right), w - 1 - l);
        float b = clamp(float(bottom), h - 1), t = clamp(float(top), h - 1 - b);
        lo[0] = l, lo[1] = b, hi[0] = w - r, hi[1] = h - t;
    }
};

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
    SafeAreaInsets safeArea;      // --safe-area L,T,R,B
    bool glEs = false;            // --gl es: an OpenGL ES 3.0 context, as a phone has (QF_GL=es too)
    float dpi = 0;                // --dpi N: the screen's density; 0: what the display reports
};

}  // namespace engine
