// The level definition file read by the level manager.
#include <gtest/gtest.h>

#include "gameplay/LevelFile.h"
#include "support/CaseName.h"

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
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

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
        ParseCase{"spaced pieces", "totalarrow  12 / 90 \n", true, true, 90, -1, 0}),
    [](const auto& info) { return qf::CaseName(info.param.what); });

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

// Values outside their range make the file invalid in either mode, at their line, with an error
// that names the key.
struct BadValue {
    const char* what;
    const char* text;
    const char* key;
    int errorLine;
};

void PrintTo(const BadValue& c, std::ostream* os) { *os << c.what; }

class LevelFileBadValue : public ::testing::TestWithParam<BadValue> {};

TEST_P(LevelFileBadValue, MakesTheFileInvalidNamingTheKey) {
    const BadValue& c = GetParam();
    for (bool timeMode : {false, true}) {
        LevelFileData d = LevelFile::Parse(c.text, timeMode);
        EXPECT_FALSE(d.valid) << c.what << (timeMode ? " (time)" : " (arcade)");
        EXPECT_EQ(d.errorLine, c.errorLine) << c.what << ": " << d.error;
        EXPECT_NE(d.error.find(std::string("\"") + c.key + "\""), std::string::npos) << c.what << ": " << d.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LevelFileBadValue,
    ::testing::Values(
        BadValue{"negative limits", "totalarrow -5/-5\n", "totalarrow", 1},
        BadValue{"zero limits", "totalarrow 0/0\n", "totalarrow", 1},
        BadValue{"no seconds to play", "totalarrow 9/0\n", "totalarrow", 1},
        BadValue{"too many arrows", "totalarrow 101/60\n", "totalarrow", 1},
        BadValue{"over an hour", "totalarrow 9/3601\n", "totalarrow", 1},
        BadValue{"nothing to hit", "totalarrow 9/50\ntargetarrow 0\n", "targetarrow", 2},
        BadValue{"negative target", "targetarrow -3\n", "targetarrow", 1},
        BadValue{"target too large", "targetarrow 101\n", "targetarrow", 1},
        BadValue{"gems taken for a win", "gem -100/-100/-100\n", "gem", 1},
        BadValue{"gem reward too large", "gem 5/10/1001\n", "gem", 1},
        BadValue{"mouse speed nan", "mousespeed nan\n", "mousespeed", 1},
        BadValue{"mouse speed inf", "mousespeed inf\n", "mousespeed", 1},
        BadValue{"auto speed -infinity", "autospeed -infinity\n", "autospeed", 1},
        BadValue{"auto speed +inf", "# level\nautospeed +inf\n", "autospeed", 2},
        BadValue{"still mouse", "mousespeed 0\n", "mousespeed", 1},
        BadValue{"backwards mouse", "mousespeed -0.02\n", "mousespeed", 1},
        BadValue{"still aim", "autospeed 0\n", "autospeed", 1},
        BadValue{"aim too fast", "autospeed 10.5\n", "autospeed", 1},
        BadValue{"look past the side", "lookineEndPoint 91/-22/14/-20\n", "lookineEndPoint", 1},
        BadValue{"swapped yaw", "lookineEndPoint -22/22/14/-20\n", "lookineEndPoint", 1},
        BadValue{"swapped pitch", "lookineEndPoint 22/-22/-20/14\n", "lookineEndPoint", 1},
        // The pair is checked as the lines leave it: a later line can swap it.
        BadValue{"swapped by a later line", "lookineEndPoint 22/-22/14/-20\nlookineEndPoint -30\n", "lookineEndPoint",
                 2}));

// The ends of every range still load, as do all the shipped files (LevelCurve_test).
class LevelFileGoodEdge : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelFileGoodEdge, Loads) {
    for (bool timeMode : {false, true}) {
        LevelFileData d = LevelFile::Parse(GetParam(), timeMode);
        EXPECT_TRUE(d.valid) << GetParam() << ": line " << d.errorLine << ": " << d.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LevelFileGoodEdge,
    ::testing::Values("totalarrow 1/1\ntargetarrow 1\nmousespeed 0.001\nautospeed 0.01\ngem 0/0/0\n"
                      "lookineEndPoint 90/-90/90/-90\n",
                      "totalarrow 100/3600\ntargetarrow 100\nmousespeed 1\nautospeed 10\ngem 1000/1000/1000\n"
                      "lookineEndPoint 0/0/0/0\n",
                      "totalarrow 19/145\ntargetarrow 9\nmousespeed 0.040\nautospeed 0.80\ngem 16/27/50\n"
                      "lookineEndPoint 30/-30/14/-20\n",
                      // Only part of the look limits: a pair is checked once both are given.
                      "lookineEndPoint 5\nlookineEndPoint 5/5/-90\n"));

// A value is quoted in the error text, cut short when it is long (a 1 MB value once slowed every
// frame that showed the message), without splitting a character.
TEST(LevelFile, LongValuesAreCutInTheErrorText) {
    const std::string huge(1 << 20, '7');
    LevelFileData d = LevelFile::Parse("targetarrow 1" + huge + "x\n", false);
    ASSERT_FALSE(d.valid);
    EXPECT_EQ(d.error, "\"targetarrow\" value \"1" + std::string(59, '7') + "...\" is not a whole number");

    const std::string accented = std::string(59, 'a') + "\xc3\xa9" + std::string(100, 'a');  // an e-acute at bytes 59-60
    d = LevelFile::Parse("mousespeed " + accented + "\n", false);
    ASSERT_FALSE(d.valid);
    EXPECT_NE(d.error.find("\"" + std::string(59, 'a') + "...\""), std::string::npos) << d.error;
}

}  // namespace
