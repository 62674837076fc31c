// The command line: every option's accepted forms and the errors that must stop the game with
// status 2 before anything boots.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::Options;
using app::ParseCommandLine;

// One accepted command line. The arguments come without the program name, and the label doubles as
// the test's name, so it must be unique in the table and made of letters, digits or underscores.
struct GoodCase {
    const char* label;
    std::vector<std::string> args;
    // A predicate instead of a complete expected Options, so a row states just the values it is
    // about; Defaults is the row that looks at the untouched ones.
    std::function<bool(const Options&)> check;
};
// GoogleTest finds this by argument-dependent lookup and shows the label in its reports instead of
// a dump of the struct's bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.label; }

// Each table has a fixture class of its own, because a parameterised test body runs for every row
// given to its fixture.
class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLine, Parses) {
    const GoodCase& c = GetParam();
    auto r = ParseCommandLine(c.args);
    // Stops here on a refusal, since the options mean nothing then, and prints the parser's
    // reason.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(c.check(r.options));
}

// Several rows sit exactly on a limit whose far side is in kBad: the seed 18446744073709551615 is
// the largest 64-bit value and passes, while one more is refused. When a limit moves, change both
// tables.
const GoodCase kGood[] = {
    // Nothing given: a windowed game at Home, no limits, every value at its default.
    {"Defaults", {}, [](const Options& o) {
         // Zero for fixedDt and maxFrames stands for "not given", which is unambiguous because
         // kBad has an explicit 0 refused for both options. A seed of 0 is legal, so the seed
         // needs the separate seedGiven flag.
         return !o.engine.headless && o.engine.fixedDt == 0 && !o.seedGiven && o.scene == "Home" && o.mode.empty() &&
                o.script.empty() && o.maxFrames == 0 && o.network.empty() && o.feedsBase.empty() &&
                o.engine.windowWidth == 1280 && o.engine.windowHeight == 720 && !o.engine.windowSizeGiven &&
                !o.engine.fullscreen && o.engine.safeArea == engine::SafeAreaInsets{} && !o.help;
     }},
    {"Flags", {"--headless", "--fullscreen"}, [](const Options& o) { return o.engine.headless && o.engine.fullscreen; }},
    {"Help", {"--help"}, [](const Options& o) { return o.help; }},
    {"ShortHelp", {"-h"}, [](const Options& o) { return o.help; }},
    // The step a test uses, and the largest one the engine does not cap.
    {"FixedDt", {"--fixed-dt", "0.0166667"}, [](const Options& o) { return std::abs(o.engine.fixedDt - 0.0166667f) < 1e-7f; }},
    {"FixedDtAtCap", {"--fixed-dt", "0.1"}, [](const Options& o) { return o.engine.fixedDt == 0.1f; }},
    // --seed 0 is a real seed, not "from the clock".
    {"SeedZero", {"--seed", "0"}, [](const Options& o) { return o.seedGiven && o.engine.seed == 0; }},
    {"SeedMax", {"--seed", "18446744073709551615"}, [](const Options& o) { return o.engine.seed == UINT64_MAX; }},
    {"EqualsForm", {"--seed=42", "--scene=7"}, [](const Options& o) { return o.engine.seed == 42 && o.scene == "7"; }},
    // A later value replaces an earlier one.
    {"LastWins", {"--scene", "Map", "--scene", "Practice"}, [](const Options& o) { return o.scene == "Practice"; }},
    {"Paths", {"--prefs", "/tmp/p.sqlite", "--log", "/tmp/q.log", "--script", "s.txt", "--screenshot", "a.png"},
     [](const Options& o) {
         // Four path options in one call, each with a different value, so a path stored in the
         // wrong field fails the row.
         return o.engine.prefsPath == "/tmp/p.sqlite" && o.logPath == "/tmp/q.log" && o.script == "s.txt" &&
                o.screenshot == "a.png";
     }},
    {"ModeTime", {"--mode", "time"}, [](const Options& o) { return o.mode == "time"; }},
    {"ModeArcade", {"--mode", "arcade"}, [](const Options& o) { return o.mode == "arcade"; }},
    {"MaxFrames", {"--max-frames", "120"}, [](const Options& o) { return o.maxFrames == 120; }},
    {"FeedsHttp", {"--feeds-base", "http://127.0.0.1:8080/feeds"}, [](const Options& o) { return o.feedsBase == "http://127.0.0.1:8080/feeds"; }},
    {"FeedsHttps", {"--feeds-base", "https://example.org"}, [](const Options& o) { return o.feedsBase == "https://example.org"; }},
    {"NetworkOff", {"--network", "off"}, [](const Options& o) { return o.network == "off"; }},
    {"NetworkOn", {"--network", "on"}, [](const Options& o) { return o.network == "on"; }},
    {"Window", {"--window", "800x600"}, [](const Options& o) {
         // windowSizeGiven is checked too: the numbers alone could not tell a requested 1280x720
         // from the default.
         return o.engine.windowWidth == 800 && o.engine.windowHeight == 600 && o.engine.windowSizeGiven;
     }},
    {"SafeArea", {"--safe-area", "88,0,64,30"}, [](const Options& o) {
         // The order is left, top, right, bottom. All four numbers differ, so swapping any two
         // sides would be noticed.
         return o.engine.safeArea == engine::SafeAreaInsets{88, 0, 64, 30};
     }},
    {"SafeAreaNone", {"--safe-area=0,0,0,0"}, [](const Options& o) { return o.engine.safeArea == engine::SafeAreaInsets{}; }},
    // A scene name may look like an option value of another kind: the level scenes are numbers.
    {"NumericScene", {"--scene", "35"}, [](const Options& o) { return o.scene == "35"; }},
};

// The last argument builds the test names from the labels, as in
// Table/GoodCommandLine.Parses/SeedZero, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, GoodCommandLine, ::testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.label); });

// One command line that must be refused, with the text that proves it was refused for the right
// reason.
struct BadCase {
    const char* label;
    std::vector<std::string> args;
    // Matched as a substring. Some rows quote the complaint, others only the option's name, which
    // leaves the rest of the wording free to change.
    const char* message;  // a part of the error the player sees
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithAReason) {
    const BadCase& c = GetParam();
    auto r = ParseCommandLine(c.args);
    // An expectation rather than an assertion, so the message is still compared and printed when
    // the line was wrongly accepted.
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "error was: " << r.error;
}

// Numbers must be used up to their last character: "0.01s" and "800x600x2" fail although they
// begin well. "nan" has its own row because it compares false with every bound, so a check written
// as "too small or too large" would let it through. "0x600" is a width of 0 and a height of 600.
// Mode names are case-sensitive, so "Arcade" is refused while "arcade" passes in kGood.
const BadCase kBad[] = {
    {"UnknownOption", {"--speed", "2"}, "unknown option '--speed'"},
    {"BareWord", {"Home"}, "unexpected argument 'Home'"},
    {"MissingValueAtEnd", {"--scene"}, "--scene needs a value"},
    {"EmptyValue", {"--prefs="}, "--prefs needs a value"},
    {"FlagWithValue", {"--headless=yes"}, "--headless takes no value"},
    {"FixedDtZero", {"--fixed-dt", "0"}, "--fixed-dt"},
    {"FixedDtNegative", {"--fixed-dt", "-0.01"}, "--fixed-dt"},
    {"FixedDtAboveCap", {"--fixed-dt", "0.5"}, "at most 0.1"},
    {"FixedDtText", {"--fixed-dt", "fast"}, "not 'fast'"},
    {"FixedDtTrailing", {"--fixed-dt", "0.01s"}, "not '0.01s'"},
    {"FixedDtNan", {"--fixed-dt", "nan"}, "--fixed-dt"},
    {"SeedNegative", {"--seed", "-1"}, "--seed"},
    {"SeedTooLarge", {"--seed", "18446744073709551616"}, "--seed"},
    {"SeedFraction", {"--seed", "1.5"}, "--seed"},
    {"ModeOther", {"--mode", "endless"}, "--mode must be time or arcade"},
    {"ModeCase", {"--mode", "Arcade"}, "--mode must be time or arcade"},
    {"MaxFramesZero", {"--max-frames", "0"}, "--max-frames"},
    {"MaxFramesText", {"--max-frames", "ten"}, "--max-frames"},
    {"NetworkOther", {"--network", "maybe"}, "--network must be on or off"},
    {"FeedsFtp", {"--feeds-base", "ftp://host"}, "http:// or https://"},
    {"FeedsNoHost", {"--feeds-base", "http://"}, "http:// or https://"},
    {"WindowNoX", {"--window", "800"}, "--window"},
    {"WindowZero", {"--window", "0x600"}, "--window"},
    {"WindowHuge", {"--window", "20000x600"}, "--window"},
    {"WindowJunk", {"--window", "800x600x2"}, "--window"},
    {"SafeAreaThree", {"--safe-area", "10,0,10"}, "--safe-area must be LEFT,TOP,RIGHT,BOTTOM"},
    {"SafeAreaFive", {"--safe-area", "10,0,10,0,5"}, "--safe-area"},
    {"SafeAreaNegative", {"--safe-area", "-10,0,10,0"}, "--safe-area"},
    {"SafeAreaEmptyPart", {"--safe-area", "10,,10,0"}, "--safe-area"},
    {"SafeAreaHuge", {"--safe-area", "0,0,0,99999"}, "--safe-area"},
    // A forgotten value must not swallow the next option.
    {"ValueIsAnOption", {"--scene", "--headless"}, "--scene needs a value"},
    {"ValueThenUnknown", {"--scene", "Map", "--frobnicate"}, "unknown option '--frobnicate'"},
};

// The prefix Table can be used again because the fixture's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Table, BadCommandLine, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.label); });

// The list is kept by hand, so a new option has to be added here as well before its absence from
// the usage text can fail the test. The short form -h is not looked for.
TEST(CommandLineUsage, NamesEveryOption) {
    const std::string usage = app::UsageText();
    // Expectations inside the loop do not stop it, so one run reports all the options that are
    // missing.
    for (const char* opt : {"--headless", "--fixed-dt", "--seed", "--prefs", "--log", "--scene", "--mode", "--script",
                            "--max-frames", "--screenshot", "--feeds-base", "--network", "--window", "--fullscreen",
                            "--safe-area", "--help"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
