// The real game binary, headless, driven by scripts: its exit status is the verdict (0 passed,
// 1 failed, 2 bad command line), the preference file and the log file are the ones named on the
// command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "support/GameBinary.h"

namespace {

namespace fs = std::filesystem;

class Binary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("qf-e2e-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        binary_ = std::string(QF_BINARY_DIR) + "/quiverfall";
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string WriteScript(const std::string& text) {
        std::string p = Path("run.txt");
        std::ofstream(p) << text;
        return p;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs the game with the given arguments; stderr goes to a file for the test to read.
    int Run(const std::string& args, const std::string& env = "") {
        // The feeds go to a closed local port, never to the maker's server.
        std::string cmd = env + " " + qf::GameCommand() + " --feeds-base http://127.0.0.1:9 " + args + " >'" + Path("stdout.txt") + "' 2>'" + Path("stderr.txt") + "'";
        int status = std::system(cmd.c_str());
        if (status == -1 || !WIFEXITED(status)) return -1;  // a crash is never an answer
        return WEXITSTATUS(status);
    }
    std::string Headless(const std::string& script, int maxFrames = 600) {
        // The renderer's showcase scene: a camera and named objects, no game components.
        return "--headless --fixed-dt 0.0166667 --seed 7 --scene Demo --script '" + script + "' --prefs '" + Path("prefs.sqlite") +
               "' --log '" + Path("game.log") + "' --max-frames " + std::to_string(maxFrames);
    }

    fs::path dir_;
    std::string binary_;
};

TEST_F(Binary, PassingScriptExitsZero) {
    // Put a value in the store the game will open, as an earlier run would have.
    {
        auto store = engine::PrefStore::Open(Path("prefs.sqlite"));
        store->SetInt("e2eGems", 35);
        store->SetString("e2eName", "Robin Hood");
    }
    std::string script = WriteScript(
        "# boot, a few frames and the store read back\n"
        "frames 3\n"
        "wait 0.5\n"
        "expect-log PlayerPrefs: using\n"
        "expect-pref e2eGems 35\n"
        "expect-pref e2eName Robin Hood\n"
        "tap Target\n"  // a scene object, placed through the camera without a window
        "press 640 360\n"
        "move 10 -10 5\n"
        "release\n"
        "key back\n");
    EXPECT_EQ(Run(Headless(script)), 0) << Read(Path("stderr.txt"));
    EXPECT_NE(Read(Path("game.log")).find("PlayerPrefs: using " + Path("prefs.sqlite")), std::string::npos);
}

TEST_F(Binary, FailedExpectationExitsOneNamingTheLine) {
    std::string script = WriteScript("frames 2\nexpect-log a line nobody writes\nframes 2\n");
    EXPECT_EQ(Run(Headless(script)), 1);
    const std::string want = "run.txt:2: expect-log: no log line contains \"a line nobody writes\"";
    EXPECT_NE(Read(Path("stderr.txt")).find(want), std::string::npos) << Read(Path("stderr.txt"));
    EXPECT_NE(Read(Path("game.log")).find(want), std::string::npos);
}

TEST_F(Binary, UntilTimingOutExitsOne) {
    std::string script = WriteScript("until the sky falls 0.5\n");
    EXPECT_EQ(Run(Headless(script)), 1);
    EXPECT_NE(Read(Path("stderr.txt")).find("run.txt:1: until: no log line contained \"the sky falls\" within 0.5 s"),
              std::string::npos)
        << Read(Path("stderr.txt"));
}

TEST_F(Binary, SyntaxErrorFailsBeforeBoot) {
    std::string script = WriteScript("frames 1\nfly away\n");
    EXPECT_EQ(Run(Headless(script)), 1);
    EXPECT_NE(Read(Path("stderr.txt")).find("run.txt:2: unknown command 'fly'"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("prefs.sqlite")));  // nothing booted
}

TEST_F(Binary, MaxFramesEndsARunWithoutAScript) {
    EXPECT_EQ(Run("--headless --fixed-dt 0.0166667 --prefs '" + Path("prefs.sqlite") + "' --max-frames 5"), 0)
        << Read(Path("stderr.txt"));
}

// Runs that cannot start end at once with a status saying so. {dir} is the test's folder, {script}
// a script that would pass. The runs are bounded by `timeout`: a run that waits for nobody (frames
// without end, a modal box) shows up as status 124 instead of holding the suite.
struct StartFailure {
    const char* label;
    const char* args;
    int status;
    const char* message;  // in stderr
    bool windowed;        // needs a display
};
void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.label; }

class BinaryCannotStart : public Binary, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(BinaryCannotStart, EndsWithItsStatus) {
    const StartFailure& c = GetParam();
    if (c.windowed && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string args = c.args;
    auto replace = [&](const std::string& key, const std::string& value) {
        for (size_t at; (at = args.find(key)) != std::string::npos;) args.replace(at, key.size(), value);
    };
    replace("{script}", WriteScript("frames 2\n"));
    replace("{dir}", dir_.string());
    fs::create_directories(dir_ / "folder");
    EXPECT_EQ(Run(args + " --prefs '" + Path("prefs.sqlite") + "' --log '" + Path("game.log") + "'",
                  "timeout 120"),
              c.status);
    const std::string err = Read(Path("stderr.txt"));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
}

const StartFailure kStartFailures[] = {
    {"MissingSceneHeadlessWithoutFrameLimit", "--headless --fixed-dt 0.0166667 --scene NoSuchScene", 3,
     "the scene \"NoSuchScene\" could not be loaded", false},
    {"MissingSceneEndsBeforeTheScript", "--headless --fixed-dt 0.0166667 --scene NoSuchScene --script '{script}'", 3,
     "the scene \"NoSuchScene\" could not be loaded", false},
    {"MissingSceneInAWindowShowsNoBoxToAFrameLimitedRun",
     "--fixed-dt 0.0166667 --window 320x180 --scene NoSuchScene --max-frames 5", 3,
     "the scene \"NoSuchScene\" could not be loaded", true},
    {"MissingSceneInAWindowShowsNoBoxToAScript", "--fixed-dt 0.0166667 --window 320x180 --scene NoSuchScene --script '{script}'",
     3, "the scene \"NoSuchScene\" could not be loaded", true},
    {"FolderAsScript", "--headless --max-frames 1 --scene Demo --script '{dir}/folder'", 2,
     "cannot read the script", false},
    {"MissingScript", "--headless --max-frames 1 --scene Demo --script '{dir}/absent.txt'", 2, "cannot read the script",
     false},
};

INSTANTIATE_TEST_SUITE_P(Table, BinaryCannotStart, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Binary, ScriptOutlivingTheFrameLimitFails) {
    std::string script = WriteScript("frames 10\n");
    EXPECT_EQ(Run(Headless(script, 5)), 1);
    EXPECT_NE(Read(Path("stderr.txt")).find("frame limit"), std::string::npos);
}

TEST_F(Binary, HeadlessScreenshotFails) {
    EXPECT_EQ(Run("--headless --fixed-dt 0.0166667 --prefs '" + Path("prefs.sqlite") + "' --screenshot '" +
                  Path("shot.png") + "'"),
              1);
    EXPECT_FALSE(fs::exists(Path("shot.png")));
}

struct BadRun {
    const char* label;
    const char* args;
    const char* message;
};
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.label; }

class BinaryRefuses : public Binary, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BinaryRefuses, WithStatusTwo) {
    EXPECT_EQ(Run(GetParam().args), 2);
    const std::string err = Read(Path("stderr.txt"));
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    EXPECT_NE(err.find("usage: quiverfall"), std::string::npos);
}

const BadRun kBadRuns[] = {
    {"UnknownOption", "--headless --turbo", "unknown option '--turbo'"},
    {"BadMode", "--headless --mode endless", "--mode must be time or arcade"},
    {"BadFixedDt", "--headless --fixed-dt zero", "--fixed-dt"},
};

INSTANTIATE_TEST_SUITE_P(Table, BinaryRefuses, ::testing::ValuesIn(kBadRuns),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Binary, UnwritableLogFileIsACommandLineError) {
    EXPECT_EQ(Run("--headless --max-frames 1 --prefs '" + Path("p.sqlite") + "' --log '" + Path("no/such/dir/x.log") + "'"),
              2);
    EXPECT_NE(Read(Path("stderr.txt")).find("cannot write the log file"), std::string::npos);
}

// With a display (./test.sh runs under Xvfb) the windowed game draws and writes its first frame.
TEST_F(Binary, WindowedScreenshotIsWrittenThenTheGameEnds) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string shot = Path("shot.png");
    // Under the address sanitizer, the display's system libraries (D-Bus, the GL driver) keep
    // a few allocations to the end; the headless runs above check the game's own.
    ASSERT_EQ(Run("--fixed-dt 0.0166667 --window 640x360 --scene Demo --prefs '" + Path("p.sqlite") + "' --screenshot '" +
                      shot + "'"),
              0)
        << Read(Path("stderr.txt"));
    const std::string png = Read(shot);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: big-endian width and height of the window asked for.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 360u);
}

TEST_F(Binary, ScriptScreenshotInAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string shot = Path("scripted.png");
    std::string script = WriteScript("frames 3\nscreenshot " + shot + "\nframes 1\n");
    EXPECT_EQ(Run("--fixed-dt 0.0166667 --window 320x180 --scene Demo --script '" + script + "' --prefs '" +
                      Path("p.sqlite") + "'"),
              0)
        << Read(Path("stderr.txt"));
    EXPECT_GT(Read(shot).size(), 100u);
}

// A windowed start on a machine whose sound cannot open: the sound libraries' own account of
// the search stays off stderr, and the player reads one line about the sound.
struct NoSoundCase {
    const char* name;
    const char* env;
};
void PrintTo(const NoSoundCase& c, std::ostream* os) { *os << c.name; }

class NoSound : public Binary, public ::testing::WithParamInterface<NoSoundCase> {};

TEST_P(NoSound, StartsWithOneLineAboutTheSound) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_EQ(Run("--fixed-dt 0.0166667 --window 320x180 --scene Demo --max-frames 20 --prefs '" + Path("p.sqlite") + "'",
                  GetParam().env),
              0)
        << Read(Path("stderr.txt"));
    const std::string err = Read(Path("stderr.txt"));
    std::vector<std::string> sound;
    std::stringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(dir_.string()) != std::string::npos) continue;  // the folder is named after the case
        std::string lower = line;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("alsa") != std::string::npos || lower.find("audio device") != std::string::npos)
            sound.push_back(line);
    }
    ASSERT_EQ(sound.size(), 1u) << err;
    EXPECT_NE(sound[0].find("Audio: no audio device ("), std::string::npos) << sound[0];
    EXPECT_NE(sound[0].find("), sounds are not played"), std::string::npos) << sound[0];
}

INSTANTIATE_TEST_SUITE_P(, NoSound,
                         ::testing::Values(NoSoundCase{"AlsaWithoutItsCard", "SDL_AUDIODRIVER=alsa ALSA_CARD=qf_no_such_card"},
                                           NoSoundCase{"AlsaWithoutItsDevice", "SDL_AUDIODRIVER=alsa AUDIODEV=qf_no_such_pcm"}),
                         [](const auto& info) { return std::string(info.param.name); });

// No --scene: the game opens on the home screen, whose Play and the mode dialog's arcade lead
// to the map through the loading dialog.
TEST_F(Binary, WithoutASceneTheGameOpensHomeAndPlayLeadsToTheMap) {
    std::string script = WriteScript(
        "frames 3\n"
        "expect-pref ApplicationsLaunched 1\n"
        "tap Play\n"
        "wait 0.5\n"
        "tap arcade\n"
        "until \"Loading scene \\\"Map\\\"\" 5\n"
        "wait 1\n");
    EXPECT_EQ(Run("--headless --fixed-dt 0.0166667 --seed 7 --script '" + script + "' --prefs '" + Path("prefs.sqlite") +
                  "' --log '" + Path("game.log") + "' --max-frames 600"),
              0)
        << Read(Path("stdout.txt")) << Read(Path("stderr.txt"));
    const std::string log = Read(Path("game.log"));
    EXPECT_NE(log.find("Loading scene \"Map\""), std::string::npos) << log;
}

TEST_F(Binary, HelpExitsZero) {
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(Read(Path("stdout.txt")).find("--max-frames N"), std::string::npos);
}

}  // namespace
