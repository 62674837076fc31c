// The stars and gems of a won level, from the counts of the attempt alone.
#include <gtest/gtest.h>

#include <limits>

#include "gameplay/LevelResult.h"

namespace {

// The three values differ, so a reward shows which star count picked it: 4 for one star, 9 for
// two, 16 for three.
constexpr std::array<int, 3> kGems{4, 9, 16};

// Using up the limit does not by itself cost a star: 5 arrows for a target of 5 at limit 5 expects
// two, but 10 arrows at limit 10 expects one.
struct ResultCase {
    const char* label;
    WinCounts counts;
    int stars;
    int reward;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResultCase.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.label; }

// {centreHits, target, usedArrows, limit, gems}
const ResultCase kResults[] = {
    {"EveryHitCentreWhateverTheArrows", {5, 5, 10, 10, kGems}, 3, 16},
    {"EveryHitCentrePastTheLimit", {3, 3, 11, 9, kGems}, 3, 16},
    {"ArrowsLeftOver", {4, 5, 7, 10, kGems}, 2, 9},
    {"TheLastArrow", {4, 5, 10, 10, kGems}, 1, 4},
    {"AsManyArrowsAsHitsAllUsed", {2, 5, 5, 5, kGems}, 2, 9},
    {"TimeModeCountsNoArrows", {1, 3, 0, 50, kGems}, 2, 9},
    {"PastTheLimitAfterAContinue", {2, 3, 11, 9, kGems}, 1, 4},
    {"NoCentreHitEveryArrow", {0, 3, 9, 9, kGems}, 1, 4},
    {"EachStarPaysItsOwnValue", {0, 3, 9, 9, {7, 0, 0}}, 1, 7},
};

class LevelResultRule : public ::testing::TestWithParam<ResultCase> {};

TEST_P(LevelResultRule, StarsAndReward) {
    const ResultCase& c = GetParam();
    const LevelResult r = LevelResult::Of(c.counts);
    EXPECT_EQ(r.stars, c.stars);
    EXPECT_EQ(r.reward, c.reward);
}

// Labels become test names, so each must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, LevelResultRule, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.label); });

struct PayCase {
    int balance, reward, after;
};

TEST(LevelResultPay, TheRewardJoinsTheBalanceWithoutWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // A negative balance adds normally, -5 + 16 = 11, while kMax - 3 + 16 would overflow int and
    // must stop at kMax.
    const PayCase cases[] = {{7, 9, 16}, {-5, 16, 11}, {kMax - 3, 16, kMax}, {16, kMax, kMax}};
    for (const PayCase& c : cases) {
        LevelResult r;
        r.reward = c.reward;
        EXPECT_EQ(r.PaidInto(c.balance), c.after) << c.balance << " + " << c.reward;
    }
}

}  // namespace
