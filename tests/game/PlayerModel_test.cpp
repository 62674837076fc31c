// The aim bot's player models (casual, practised) rank the levels for people only if an attempt
// repeats from its seed: the same game and the same player's seed play the same attempt, and the
// player's own seed (not the game's) decides the slips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/AimBot.h"
#include "tools/ToolRun.h"

namespace {

struct Attempt {
    tools::BotRun run;
    std::vector<std::string> hits;  // arrow:clock per scoring hit
};

Attempt Play(const char* player, uint64_t gameSeed, uint64_t playerSeed) {
    tools::PlayerModel model;
    EXPECT_TRUE(tools::PlayerByName(player, &model));
    tools::ToolRun game(gameSeed, "time");
    EXPECT_TRUE(game.ok()) << game.error();
    Attempt a;
    if (!game.ok()) return a;
    a.run = tools::PlayLevel(game.app(), game.driver(), 4, false, model, playerSeed);
    for (const auto& h : a.run.hitLog) a.hits.push_back(std::to_string(h.arrow) + ":" + std::to_string(h.clockUsed));
    return a;
}

TEST(PlayerModel, AnAttemptRepeatsFromItsSeeds) {
    for (const char* player : {"casual", "practised"}) {
        SCOPED_TRACE(player);
        const Attempt a = Play(player, 21, 5), b = Play(player, 21, 5), c = Play(player, 21, 6);
        ASSERT_GT(a.run.arrows, 0);
        EXPECT_EQ(a.run.arrows, b.run.arrows);
        EXPECT_EQ(a.run.seconds, b.run.seconds);
        EXPECT_EQ(a.hits, b.hits);
        // Another player seed in the same game: other thinking pauses at least, so another clock.
        EXPECT_NE(a.run.seconds, c.run.seconds);
    }
}

}  // namespace
