// Script parsing: every command with its arguments, comments and quoting, and the errors that
// stop a script before it runs, reported with the file and line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Script.h"

namespace {

using app::ParseScript;
using app::ScriptOp;

TEST(ScriptParse, EveryCommandWithItsArguments) {
    const char* src =
        "# a whole-line comment\n"
        "\n"
        "wait 1.5\n"
        "frames 30   # trailing comment\n"
        "tap Play\n"
        "tap Main Camera\n"
        "press BOW\n"
        "press 640 360\n"
        "move -20 35.5\n"
        "move 10 0 12\n"
        "release\n"
        "key back\n"
        "until Scene loaded\n"
        "until Level 3 started 20\n"
        "until \"Level 3\" 5\n"
        "expect-log GameMode opened\n"
        "expect-pref gems 120\n"
        "expect-pref playerName Robin Hood\n"
        "screenshot /tmp/shot.png\n"
        "expect-log \"#1 score\"\n"
        "expect-log the scene \"Map\" was loaded # and its objects woke\n"
        "tap Level#2\n"
        "quit\n";
    auto r = ParseScript(src, "s.txt");
    ASSERT_TRUE(r.ok) << r.error;
    const auto& c = r.script.commands;
    // The 23 source lines give 21 commands, as the comment line and the blank line yield none. The
    // check is fatal because the lines below index the vector up to 20.
    ASSERT_EQ(c.size(), 21u);

    EXPECT_EQ(c[0].op, ScriptOp::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    // Lines that yield no command still count, so the number matches what an editor shows.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].op, ScriptOp::Frames);
    EXPECT_EQ(c[1].count, 30u);
    EXPECT_EQ(c[2].op, ScriptOp::Tap);
    EXPECT_EQ(c[2].text, "Play");
    // Object names may hold spaces.
    EXPECT_EQ(c[3].text, "Main Camera");
    // One word, press, parses to two operations: two numbers make a screen point, as in 640 360,
    // and a name like BOW is left to be looked up when the script runs.
    EXPECT_EQ(c[4].op, ScriptOp::PressName);
    EXPECT_EQ(c[4].text, "BOW");
    EXPECT_EQ(c[5].op, ScriptOp::PressAt);
    EXPECT_EQ(c[5].vec, glm::vec2(640, 360));
    EXPECT_EQ(c[6].op, ScriptOp::Move);
    // Both coordinates have exact binary values, so plain equality needs no tolerance.
    EXPECT_EQ(c[6].vec, glm::vec2(-20, 35.5f));
    EXPECT_EQ(c[6].count, 1u);  // one frame unless told
    // A third number after the two offsets is the count of frames the move is spread over.
    EXPECT_EQ(c[7].count, 12u);
    EXPECT_EQ(c[8].op, ScriptOp::Release);
    EXPECT_EQ(c[9].op, ScriptOp::KeyBack);
    EXPECT_EQ(c[10].op, ScriptOp::Until);
    EXPECT_EQ(c[10].text, "Scene loaded");
    EXPECT_DOUBLE_EQ(c[10].seconds, app::kDefaultUntilSeconds);
    // A last number is the time-out...
    EXPECT_EQ(c[11].text, "Level 3 started");
    EXPECT_DOUBLE_EQ(c[11].seconds, 20);
    // ...so a text ending in a number is quoted.
    EXPECT_EQ(c[12].text, "Level 3");
    EXPECT_DOUBLE_EQ(c[12].seconds, 5);
    EXPECT_EQ(c[13].op, ScriptOp::ExpectLog);
    EXPECT_EQ(c[13].text, "GameMode opened");
    EXPECT_EQ(c[14].op, ScriptOp::ExpectPref);
    EXPECT_EQ(c[14].text, "gems");
    // The value stays text here. Which kind to compare it as depends on how the key is stored, and
    // that is known only when the command runs.
    EXPECT_EQ(c[14].value, "120");
    // The key ends at the first space and the rest of the line is the value, so it may hold spaces
    // unquoted.
    EXPECT_EQ(c[15].value, "Robin Hood");
    EXPECT_EQ(c[16].op, ScriptOp::Screenshot);
    EXPECT_EQ(c[16].text, "/tmp/shot.png");
    // Inside quotes '#' is text, not a comment.
    EXPECT_EQ(c[17].text, "#1 score");
    // Quotes inside a text are part of it; a '#' only starts a comment after a space.
    EXPECT_EQ(c[18].text, "the scene \"Map\" was loaded");
    EXPECT_EQ(c[19].text, "Level#2");
    EXPECT_EQ(c[20].op, ScriptOp::Quit);
    EXPECT_EQ(c[20].line, 23);
}

TEST(ScriptParse, QuotesKeepSpacesAndEscapes) {
    // Past the C++ escapes, the quoted value holds \"q\" and \\, which must come out as "q" and a
    // single backslash. The line ends in a carriage return and a newline, and the return must not
    // count as text after the closing quote.
    auto r = ParseScript("expect-pref name \"  two  spaces \\\"q\\\" \\\\ \"\r\n", "s");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.script.commands[0].value, "  two  spaces \"q\" \\ ");
}

// A caller has to look at ok to tell success from failure, since an empty command list occurs in
// both.
TEST(ScriptParse, EmptyScriptIsValid) {
    auto r = ParseScript("# nothing to do\n\n   \n", "s");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.script.commands.empty());
}

struct BadScript {
    const char* label;
    const char* source;
    const char* error;  // the whole "FILE:LINE: ..." or a part of it
};
// Makes gtest name a failing case by its label instead of dumping the struct's bytes. It has to
// stay in the namespace of BadScript to be found.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.label; }

class ScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrors, NameTheLine) {
    auto r = ParseScript(GetParam().source, "run.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.script.commands.empty());  // nothing of a bad script runs
    // A substring search lets a row pin just the file and line, such as "run.txt:1:", and leave
    // the wording free.
    EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << "error was: " << r.error;
}

const BadScript kBadScripts[] = {
    {"Unknown", "frames 1\n# fine\ntapp Play\n", "run.txt:3: unknown command 'tapp'"},
    // An error late in the file still fails before the first line runs.
    {"LateError", "frames 1\nwait 1\nwait 1\nwait 1\nwiat 1\n", "run.txt:5:"},
    {"WaitNoNumber", "wait\n", "run.txt:1: 'wait' needs a number"},
    {"WaitNegative", "wait -1\n", "run.txt:1:"},
    {"WaitText", "wait soon\n", "run.txt:1:"},
    {"FramesFraction", "frames 2.5\n", "run.txt:1: 'frames'"},
    {"FramesNegative", "frames -3\n", "run.txt:1: 'frames'"},
    {"TapNoName", "tap\n", "run.txt:1: needs an object name"},
    {"PressNoName", "press   # nothing\n", "run.txt:1: needs an object name"},
    {"MoveOneNumber", "move 10\n", "run.txt:1: 'move'"},
    {"MoveZeroFrames", "move 1 1 0\n", "run.txt:1: 'move'"},
    {"MoveTooMany", "move 1 1 2 3\n", "run.txt:1: 'move'"},
    {"ReleaseWithArgs", "release now\n", "run.txt:1: 'release' takes no arguments"},
    {"QuitWithArgs", "quit 0\n", "run.txt:1: 'quit' takes no arguments"},
    {"KeyOther", "key enter\n", "run.txt:1: 'key' knows only the back key"},
    {"UntilNothing", "until\n", "run.txt:1: needs a text"},
    {"UntilZeroTimeout", "until done 0\n", "run.txt:1: the time-out"},
    {"UntilQuotedBadTimeout", "until \"done\" soon\n", "run.txt:1: the time-out"},
    {"ExpectPrefNoValue", "expect-pref gems\n", "run.txt:1: 'expect-pref' needs a key and a value"},
    {"ExpectLogNothing", "expect-log\n", "run.txt:1: needs a text"},
    {"ScreenshotNoFile", "screenshot\n", "run.txt:1: needs a file name"},
    {"OpenQuote", "expect-log \"half\n", "run.txt:1: a quoted text is not closed"},
    {"QuotedCommand", "\"tap\" Play\n", "run.txt:1: a line must start with a command"},
    {"AfterQuoted", "tap \"Play\" now\n", "run.txt:1: nothing may follow the quoted text"},
    {"QuoteGlued", "expect-log \"a\"b\n", "run.txt:1: a quoted text must be followed by a space"},
    {"UntilTwoAfterQuote", "until \"x\" 1 2\n", "run.txt:1: 'until' takes a text and at most a time-out"},
    {"UntilOnlyNumber", "until \"\" 3\n", "run.txt:1: needs a text to wait for"},
};

// The label becomes part of the test's name, so labels must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ScriptErrors, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ScriptLoad, ReadsAFileAndTellsAnUnreadableOneApart) {
    // The process id keeps test processes running side by side from sharing the file.
    const std::string path = ::testing::TempDir() + "qf-script-load-" + std::to_string(getpid()) + ".txt";
    {
        // The stream lives in its own block so that it is flushed and closed before LoadScript
        // reads the file.
        std::ofstream out(path);
        out << "frames 2\nbogus\n";
    }
    auto bad = app::LoadScript(path);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.unreadable);  // a syntax error, not a missing file
    // A loaded script's errors carry the full path it was loaded from as the file name.
    EXPECT_EQ(bad.error, path + ":2: unknown command 'bogus'");

    auto missing = app::LoadScript(path + ".absent");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.unreadable);
    EXPECT_NE(missing.error.find(".absent"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace

namespace {

// Scripts are outside input: whatever the bytes, the parser answers (a script or one error naming
// a line that exists) and never stops the process.
TEST(ScriptParse, ArbitraryInputGetsAnAnswerNamingARealLine) {
    // Newline is listed twice to come up twice as often, giving more multi-line scripts. The null
    // byte needs the counted constructor, as a plain literal would end at it and add nothing.
    const std::vector<std::string> pieces = {
        "wait", "frames", "tap", "press", "move", "release", "key", "back", "until", "expect-log", "expect-pref",
        "screenshot", "quit", "1", "-2", "0.5", "1e400", "nan", "x", "\"", "\\", "#", " ", "\t", "\r", "\n", "\n",
        std::string(1, '\0'), "\xff", "Main Camera", "\"a b\"", "\\\"",
    };
    // A fixed seed and plain remainders give the same 3000 scripts on each run, so a failure can
    // be repeated.
    std::mt19937 rng(20261222);
    for (int round = 0; round < 3000; ++round) {
        std::string src;
        const int n = int(rng() % 40);
        // Pieces are joined with nothing between them, so "wait" and "1" make the unknown word
        // wait1 unless a space is drawn too.
        for (int i = 0; i < n; ++i) src += pieces[rng() % pieces.size()];
        // Text after the last newline is a line as well: two newlines allow line numbers 1 to 3,
        // and an empty source allows 1.
        const int lines = 1 + int(std::count(src.begin(), src.end(), '\n'));
        auto r = ParseScript(src, "f");
        if (r.ok) {
            EXPECT_TRUE(r.error.empty());
            for (const auto& c : r.script.commands) {
                EXPECT_GE(c.line, 1);
                EXPECT_LE(c.line, lines);
            }
        } else {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. It is fatal because the next step skips those two characters.
            ASSERT_EQ(r.error.rfind("f:", 0), 0u) << r.error;
            // Reading stops at the colon after the number, so "f:12: ..." gives 12. With no digits
            // there the result is 0, which the lower bound rejects.
            const int line = std::atoi(r.error.c_str() + 2);
            EXPECT_GE(line, 1) << r.error;
            EXPECT_LE(line, lines) << r.error;
            EXPECT_TRUE(r.script.commands.empty());
        }
    }
}

}  // namespace
