// The level files as tools/make_levels.py writes them: the gem rewards rise through the game
// (a later level never pays less for the same stars) and more stars always pay more.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gameplay/LevelFile.h"
#include "progression/SceneList.h"

namespace {

LevelFileData Read(int level) {
    std::ifstream in(std::string(QF_RESOURCE_DIR) + "/Level/" + std::to_string(level) + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return LevelFile::Parse(text.str(), false);
}

TEST(LevelCurve, GemsRiseWithTheLevelAndTheStars) {
    int before[3] = {0, 0, 0};
    for (int level = 1; level <= SceneList::kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelFileData d = Read(level);
        ASSERT_TRUE(d.valid) << d.error;
        for (const auto& g : d.gem) ASSERT_TRUE(g.has_value());
        EXPECT_LT(*d.gem[0], *d.gem[1]);
        EXPECT_LT(*d.gem[1], *d.gem[2]);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_GE(*d.gem[i], before[i]);
            before[i] = *d.gem[i];
        }
    }
    // And the last level pays more than the first for each star count.
    const LevelFileData first = Read(1);
    for (size_t i = 0; i < 3; ++i) EXPECT_GT(before[i], *first.gem[i]);
}

}  // namespace
