#pragma once
// What a won level earns: one to three stars from how it was won, and the gems the level file
// pays for that many stars.
#include <array>

// The counts of the attempt that the stars are rated from.
struct WinCounts {
    int centreHits = 0;        // hits on the centre ring
    int target = 0;            // hits the level file asks for
    int usedArrows = 0;        // arrows shot (counted in arcade mode only; 0 in time mode)
    int limit = 0;             // the level file's limit: arrows in arcade mode, seconds in time mode
    std::array<int, 3> gems{};  // the level file's reward for 1, 2 and 3 stars
};

struct LevelResult {
    int stars = 0;   // 1 to 3
    int reward = 0;  // gems paid for those stars

    // 3 stars when every required hit was a centre hit; else 2 when arrows were left over, or when
    // the level allows exactly as many arrows as it asks hits and every one was used; else 1.
    static LevelResult Of(const WinCounts& c);
    // The balance after the reward is paid into it, held at the ends of the int range.
    int PaidInto(int balance) const;
};
