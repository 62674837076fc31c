// The short soak: one game played through every level in both modes by a casual player who
// fidgets (settings mid-aim, back presses, restarts, other scenes while an arrow flies), with the
// watchdog on and the live counts taken on the map after every attempt. `tools/soak.sh MINUTES`
// runs the long form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/SceneList.h"
#include "tools/Soak.h"
#include "tools/ToolRun.h"

namespace {

std::string Faults(const tools::SoakReport& r) {
    std::string s;
    for (const std::string& f : r.faults) s += "\n  " + f;
    return s;
}

// A third of the levels per case, so the three run side by side; each is its own game.
class ShortSoak : public ::testing::TestWithParam<int> {};

TEST_P(ShortSoak, NoStuckStateNoOrphanedRoutineNoGrowth) {
    const int part = GetParam();
    tools::SoakOptions o;
    o.seed = 5 + uint64_t(part);
    o.playEvery = 6;
    for (int n = 1 + part; n <= SceneList::kLevelCount; n += 3) o.levels.push_back(n);
    tools::ToolRun run(o.seed, "arcade");
    ASSERT_TRUE(run.ok()) << run.error();
    const tools::SoakReport r = tools::RunSoak(run.app(), run.driver(), o);
    EXPECT_EQ(r.attempts, int(o.levels.size()) * 2);
    EXPECT_GT(r.played, 0);
    EXPECT_GT(r.interrupted, 0);
    // The breaks were made, the settings among them.
    EXPECT_GT(r.settingsOpened, 0);
    EXPECT_GT(r.backPresses, 0);
    EXPECT_GT(r.restarts + r.sceneChanges, 0);
    EXPECT_EQ(r.orphanResumes, 0u);
    EXPECT_TRUE(r.faults.empty()) << Faults(r);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShortSoak, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Part" + std::to_string(info.param + 1); });

// The growth rule the soak applies to its checkpoints.
struct GrowthCase {
    const char* name;
    std::vector<tools::SoakCounts> checkpoints;
    const char* fault;  // the start of the one fault wanted; nullptr: none
};
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

std::vector<tools::SoakCounts> Series(int n, int objectsPerAttempt, long kbPerAttempt, int spikeAt = -1) {
    std::vector<tools::SoakCounts> v;
    for (int i = 0; i < n; ++i) {
        tools::SoakCounts c{500 + size_t(objectsPerAttempt * i), 12, 9, 2, 200000 + kbPerAttempt * i};
        if (i == spikeAt) c.tweens += 40, c.routines += 5;
        v.push_back(c);
    }
    return v;
}

class SoakGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(SoakGrowth, IsFoundWhenEvenTheLeastOfTheLastAttemptsIsOverTheFirst) {
    const GrowthCase& c = GetParam();
    const std::vector<std::string> faults = tools::GrowthFaults(c.checkpoints);
    if (!c.fault) {
        EXPECT_TRUE(faults.empty()) << faults.front();
        return;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, SoakGrowth,
                         ::testing::Values(GrowthCase{"Flat", Series(12, 0, 0), nullptr},
                                           GrowthCase{"OneObjectLeakedPerAttempt", Series(12, 1, 0), "live objects grew"},
                                           GrowthCase{"ASpikeThatGoes", Series(12, 0, 0, 9), nullptr},
                                           GrowthCase{"SpikeInTheLastThird", Series(12, 0, 0, 11), nullptr},
                                           GrowthCase{"TwentyMegabytesPerAttempt", Series(12, 0, 20 * 1024), "memory (kB) grew"},
                                           GrowthCase{"AllocatorNoise", Series(12, 0, 1024), nullptr},
                                           GrowthCase{"TooFewToTell", Series(4, 5, 0), nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
