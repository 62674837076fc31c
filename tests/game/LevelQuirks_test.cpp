// The levels whose targets take an arrow differently, level by level, as the arrow used to decide
// them from the level number.
#include <gtest/gtest.h>

#include <set>

#include "gameplay/LevelQuirks.h"

namespace {

// The arrow's earlier choices, written out from the level numbers.
LevelQuirks ByNumber(int level) {
    const std::set<int> faces{8, 9, 10, 13, 16, 20}, bursts{25, 28, 29, 30};
    LevelQuirks q;
    q.holder = faces.count(level)                ? HolderJoins::hitGrandparent
               : (level >= 31 && level <= 35) ? HolderJoins::hitObject
                                               : HolderJoins::hitParent;
    q.lampExplosion = level == 21 || bursts.count(level);
    q.takes = level == 21 ? HitTakes::lampGlass
              : level == 23 ? HitTakes::partsFlyApart
              : bursts.count(level) ? HitTakes::burst
                                    : HitTakes::nothing;
    q.hidesArrowOnHit = level == 21 || level == 23 || bursts.count(level);
    q.boardGoesWhole = level == 27;
    q.hidesTargetPartWhileStopped = level == 16;
    return q;
}

TEST(LevelQuirks, EveryLevelTakesTheArrowAsItsNumberSaid) {
    // 0 and 36 stand for the levels outside the map: the plain board's ways.
    for (int level = 0; level <= 36; ++level) {
        const LevelQuirks& got = QuirksOf(level);
        const LevelQuirks want = ByNumber(level);
        EXPECT_EQ(got.holder, want.holder) << "level " << level;
        EXPECT_EQ(got.lampExplosion, want.lampExplosion) << "level " << level;
        EXPECT_EQ(got.takes, want.takes) << "level " << level;
        EXPECT_EQ(got.hidesArrowOnHit, want.hidesArrowOnHit) << "level " << level;
        EXPECT_EQ(got.boardGoesWhole, want.boardGoesWhole) << "level " << level;
        EXPECT_EQ(got.hidesTargetPartWhileStopped, want.hidesTargetPartWhileStopped) << "level " << level;
    }
}

}  // namespace
