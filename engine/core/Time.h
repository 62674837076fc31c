#pragma once
// The one game clock. Advanced once per frame by the engine; tests step it with a fixed delta.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();          // seconds since the previous frame, scaled, capped at 0.1
    static float unscaledDeltaTime();
    static double time();              // game seconds since start (scaled)
    static double realtimeSinceStartup();
    static uint64_t frameCount();
    static float timeScale();
    static void SetTimeScale(float s);  // 0 pauses game time (focus loss)
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double realtime = 0;
    uint64_t frameCount = 0;
    float timeScale = 1;
};

}  // namespace engine
