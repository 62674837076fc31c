// The level checker over every level: file, scenery, triggers and a closed play area.
#include <gtest/gtest.h>

#include <string>

#include "support/SceneFixture.h"
#include "tools/LevelChecker.h"

namespace {

class LevelCheck : public qf::SceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelCheck, HasNoFindings) {
    tools::LevelCheck c = tools::CheckLevel(app(), driver(), GetParam());
    EXPECT_GT(c.probes, 0);
    EXPECT_EQ(c.probesEnded, c.probes);
    for (const std::string& f : c.findings) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCheck, ::testing::Range(1, 36),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
