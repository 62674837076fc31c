/*
 * Rates a win in stars, which then pick the gem reward.
 */
#include "gameplay/LevelResult.h"

#include "progression/GemController.h"

// With target 5 and limit 10, five centre hits give 3 stars; otherwise 9 arrows give 2 and 10 give
// 1.
LevelResult LevelResult::Of(const WinCounts& c) {
    LevelResult r;
    if (c.centreHits == c.target)
        r.stars = 3;
    else if (c.usedArrows < c.limit || (c.target == c.limit && c.limit == c.usedArrows))
        r.stars = 2;
    else
        r.stars = 1;
    r.reward = c.gems[size_t(r.stars - 1)];
    return r;
}

int LevelResult::PaidInto(int balance) const { return GemController::SaturatedSum(balance, reward); }
