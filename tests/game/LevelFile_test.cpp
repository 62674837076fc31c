// The level definition file read by the level manager.
#include <gtest/gtest.h>

#include "gameplay/LevelFile.h"

namespace {

struct ParseCase {
    const char* what;
    const char* text;
    bool timeMode;
    bool valid;
    int limit;        // -1: absent
    int target;       // -1: absent
    int errorLine;    // for invalid files
};

class LevelFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LevelFileParse, ReadsLimitTargetAndValidity) {
    const ParseCase& c = GetParam();
    LevelFileData d = LevelFile::Parse(c.text, c.timeMode);
    EXPECT_EQ(d.valid, c.valid) << c.what << ": " << d.error;
    if (c.valid) {
        EXPECT_EQ(d.limit.value_or(-1), c.limit) << c.what;
        EXPECT_EQ(d.targetArrow.value_or(-1), c.target) << c.what;
    } else {
        EXPECT_EQ(d.errorLine, c.errorLine) << c.what;
        EXPECT_FALSE(d.error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LevelFileParse,
    ::testing::Values(
        // The mode picks the element: A (arrows) in arcade or without a dialog manager, T (seconds) in time.
        ParseCase{"arcade element", "totalarrow 10/60\ntargetarrow 3\n", false, true, 10, 3, 0},
        ParseCase{"time element", "totalarrow 10/60\ntargetarrow 3\n", true, true, 60, 3, 0},
        // CR LF and blank lines read like plain LF.
        ParseCase{"windows endings", "totalarrow 10/60\r\n\r\ntargetarrow 3\r\n\r\n", true, true, 60, 3, 0},
        // A key preceded by a blank is not a key: the line is ignored.
        ParseCase{"leading blank", "totalarrow 8/40\n targetarrow 3\n", false, true, 8, -1, 0},
        // The last of repeated keys wins; unknown lines and "star" lines change nothing.
        ParseCase{"repeats and comments", "# level 4\ntotalarrow 5/30\nstar 1/2/3\ntotalarrow 7/35\n", false, true, 7, -1, 0},
        // Only the chosen element has to be there.
        ParseCase{"arcade only", "totalarrow 9\n", false, true, 9, -1, 0},
        ParseCase{"missing seconds", "targetarrow 2\ntotalarrow 9\n", true, false, 0, 0, 2},
        ParseCase{"not a number", "totalarrow 10/60\ntargetarrow three\n", false, false, 0, 0, 2},
        ParseCase{"fraction for a whole number", "targetarrow 2.5\n", false, false, 0, 0, 1},
        ParseCase{"too many gems", "gem 1/2/3/4\n", false, false, 0, 0, 1},
        ParseCase{"too many limits", "lookineEndPoint 1/2/3/4/5\n", false, false, 0, 0, 1},
        // Spaces around the "/" pieces are allowed.
        ParseCase{"spaced pieces", "totalarrow  12 / 90 \n", true, true, 90, -1, 0}));

TEST(LevelFile, GemAndLookLimitsFillByPositionAndKeepTheRest) {
    LevelFileData d = LevelFile::Parse("gem 5/10\nlookineEndPoint 25/-25/12/-8\nmousespeed 0.05\nautospeed 0.6\n", false);
    ASSERT_TRUE(d.valid) << d.error;
    EXPECT_EQ(d.gem[0].value_or(-1), 5);
    EXPECT_EQ(d.gem[1].value_or(-1), 10);
    EXPECT_FALSE(d.gem[2].has_value()) << "a partial gem line leaves the third reward unchanged";
    EXPECT_EQ(d.lookingEndPoint[3].value_or(0), -8);
    EXPECT_FLOAT_EQ(d.mouseSpeed.value_or(0), 0.05f);
    EXPECT_FLOAT_EQ(d.autoSpeed.value_or(0), 0.6f);
}

TEST(LevelFile, ValueRemovesEveryOccurrenceOfTheKey) {
    EXPECT_EQ(LevelFile::ValueOf("gem 1/gem2", "gem"), "1/2");
    EXPECT_EQ(LevelFile::ValueOf("targetarrow\t4 \r", "targetarrow"), "4");
}

}  // namespace
