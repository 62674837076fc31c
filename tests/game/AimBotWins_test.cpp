// The aim bot plays every level in both modes through presses, drags and releases, with the
// winds a fixed seed draws (the seeds build/aim_bot uses), and must win within the level's limit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "gameplay/LevelManager.h"
#include "progression/SceneList.h"
#include "tools/AimBot.h"
#include "tools/ToolRun.h"

namespace {

// Levels whose moving targets the bot cannot yet foresee well enough to win.
const std::set<int> kNotYetWon = {};

class AimBotWins : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(AimBotWins, WithinTheLimit) {
    const auto [level, arcade] = GetParam();
    if (kNotYetWon.count(level)) GTEST_SKIP() << "level " << level << " is not won by the bot yet";
    tools::ToolRun run(7 + uint64_t(level) * 2 + (arcade ? 1 : 0), arcade ? "arcade" : "time");
    ASSERT_TRUE(run.ok()) << run.error();
    tools::BotRun r = tools::PlayLevel(run.app(), run.driver(), level, arcade);
    EXPECT_TRUE(r.won) << "level " << level << ": " << r.why << " after " << r.arrows << " arrows, " << r.hits << " hits, "
                       << r.seconds << " s";
    LevelManager* lm = LevelManager::_instance;
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(r.hits, lm->init_targetArrow);
    // In arcade mode the arrows shot stay within the level's arrows (in time mode the game itself
    // ends the level when the clock runs out, so a win is within the time).
    if (arcade) {
        EXPECT_LE(r.arrows, lm->init_AvailableArrow);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AimBotWins, ::testing::Combine(::testing::Range(1, SceneList::kLevelCount + 1), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return "Level" + std::to_string(std::get<0>(i.param)) + (std::get<1>(i.param) ? "Arcade" : "Time");
                         });

// A player who cannot hit anything loses, buys the one continue they may with gems, shoots its
// three arrows (or plays its thirty seconds) and loses again: an attempt with continues is played
// on through the game over dialog, not counted lost at the first game over.
TEST(AimBotContinues, PlaysOnThroughTheGameOverDialog) {
    for (bool arcade : {true, false}) {
        SCOPED_TRACE(arcade ? "arcade" : "time");
        tools::ToolRun run(11, arcade ? "arcade" : "time");
        ASSERT_TRUE(run.ok()) << run.error();
        tools::PlayerModel wild;
        ASSERT_TRUE(tools::PlayerByName("casual", &wild));
        wild.aimSigma = 25;  // degrees: nowhere near the target
        wild.continues = 1;
        tools::BotRun r = tools::PlayLevel(run.app(), run.driver(), 2, arcade, wild, 11);
        LevelManager* lm = LevelManager::_instance;
        ASSERT_NE(lm, nullptr);
        EXPECT_FALSE(r.won);
        EXPECT_EQ(r.why, "game over");
        EXPECT_EQ(r.continues, 1);
        if (arcade) EXPECT_EQ(r.arrows, lm->init_AvailableArrow + 3);
        else EXPECT_GT(r.seconds, float(lm->init_AvailableArrow) + 30);  // the level's seconds and the continue's
    }
}

}  // namespace
