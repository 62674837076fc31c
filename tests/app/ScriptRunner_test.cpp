// The script runner on a bare engine: input reaches the next frame where and when the script
// says, waits count frame time, expectations fail naming the line, and the run stops when the
// game quits or the frame limit is hit.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "app/FrameDriver.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenLocator.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Where a test places an object on screen (stands in for the UI's widget locator).
struct Spot : engine::Component {
    glm::vec2 pos{0};
};

// Writes what the game sees of the pointer and the back key each frame.
struct InputRecorder : engine::Component {
    struct Event {
        uint64_t frame;
        std::string what;
        glm::vec2 pos;
    };
    std::vector<Event> events;
    void Update() override {
        const uint64_t f = engine::Time::frameCount();
        const glm::vec2 p = engine::Input::mousePosition();
        if (engine::Input::GetMouseButtonDown(0)) events.push_back({f, "down", p});
        if (engine::Input::GetMouseButtonUp(0)) events.push_back({f, "up", p});
        if (engine::Engine::Get().input().delta() != glm::vec2(0)) events.push_back({f, "move", engine::Engine::Get().input().delta()});
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) events.push_back({f, "back", p});
    }
};

// Logs a fixed line at given game times, and may quit the game at a given frame.
struct Announcer : engine::Component {
    std::vector<std::pair<double, std::string>> lines;  // (time, text), in time order
    uint64_t quitAtFrame = 0;
    size_t next = 0;
    void Update() override {
        while (next < lines.size() && engine::Time::time() >= lines[next].first - 1e-9)
            engine::Log::Info(lines[next++].second);
        if (quitAtFrame && engine::Time::frameCount() >= quitAtFrame) engine::Engine::Get().Quit();
    }
};

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ScreenLocator::Clear();
        engine::ScreenLocator::Register(0, [](engine::GameObject& go) -> std::optional<glm::vec2> {
            if (auto* s = go.GetComponent<Spot>()) return s->pos;
            return std::nullopt;
        });
        engine::GameObject* player = engine::GameObject::Create("Player");
        recorder = player->AddComponent<InputRecorder>();
        announcer = player->AddComponent<Announcer>();
    }
    void TearDown() override { engine::ScreenLocator::Clear(); }

    engine::GameObject* Place(const std::string& name, glm::vec2 pos) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<Spot>()->pos = pos;
        return go;
    }

    app::ScriptOutcome Run(const std::string& source, uint64_t maxFrames = 0) {
        auto parsed = app::ParseScript(source, "s.txt");
        EXPECT_TRUE(parsed.ok) << parsed.error;
        driver.emplace(engine, kDt, maxFrames);
        return app::ScriptRunner(*driver, parsed.script).Run();
    }

    engine::Engine engine;
    std::optional<app::FrameDriver> driver;
    InputRecorder* recorder = nullptr;
    Announcer* announcer = nullptr;
};

TEST_F(ScriptRun, InputReachesTheNextFrameAtTheRightPlace) {
    Place("Play", {100, 200});
    auto out = Run(
        "tap Play\n"          // frames 1 (down) and 2 (up) at the object's centre
        "press 50 60\n"       // frame 3
        "move 30 -12 3\n"     // frames 4-6, a third of the way each
        "release\n"           // frame 7, where the pointer is now
        "key back\n");        // frame 8
    ASSERT_TRUE(out.passed) << out.message;

    struct Want {
        uint64_t frame;
        const char* what;
        glm::vec2 pos;
    };
    const Want want[] = {
        {1, "down", {100, 200}}, {2, "up", {100, 200}}, {3, "down", {50, 60}}, {4, "move", {10, -4}},
        {5, "move", {10, -4}},   {6, "move", {10, -4}}, {7, "up", {80, 48}},   {8, "back", {80, 48}},
    };
    // The down frames also carry the jump to the pressed point; only check what is listed.
    std::vector<InputRecorder::Event> seen;
    for (auto& e : recorder->events)
        if (!(e.what == "move" && (e.frame == 1 || e.frame == 3))) seen.push_back(e);
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].frame, want[i].frame) << i;
        EXPECT_EQ(seen[i].what, want[i].what) << i;
        EXPECT_NEAR(seen[i].pos.x, want[i].pos.x, 1e-4) << i;
        EXPECT_NEAR(seen[i].pos.y, want[i].pos.y, 1e-4) << i;
    }
    EXPECT_EQ(driver->frames(), 8u);
}

TEST_F(ScriptRun, PressByNameGoesToTheFirstActiveObjectOfThatName) {
    engine::GameObject* hidden = Place("Button", {1, 1});
    hidden->SetActive(false);
    Place("Button", {300, 400});
    auto out = Run("press Button\nrelease\n");
    ASSERT_TRUE(out.passed) << out.message;
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events[0].pos, glm::vec2(300, 400));
}

TEST_F(ScriptRun, TapFailsWhenTheObjectIsMissingOrNotOnScreen) {
    engine::GameObject::Create("Backdrop");  // exists, but nothing places it on screen
    auto missing = Run("frames 1\ntap Nowhere\n");
    EXPECT_FALSE(missing.passed);
    EXPECT_EQ(missing.failedLine, 2);
    EXPECT_EQ(missing.message, "s.txt:2: tap: no active object is named \"Nowhere\"");

    auto offscreen = Run("press Backdrop\n");
    EXPECT_FALSE(offscreen.passed);
    EXPECT_NE(offscreen.message.find("s.txt:1: press: \"Backdrop\" is not on screen"), std::string::npos)
        << offscreen.message;
    EXPECT_TRUE(recorder->events.empty());  // no pointer went down anywhere
}

TEST_F(ScriptRun, WaitAndFramesCountFrameTime) {
    auto out = Run("wait 0.5\nframes 3\nwait 0\n");
    ASSERT_TRUE(out.passed) << out.message;
    // 0.5 s at 1/60 is exactly 30 frames (no extra frame for rounding), then 3 more.
    EXPECT_EQ(driver->frames(), 33u);
}

TEST_F(ScriptRun, FailedExpectLogStopsAtItsLineAndNamesIt) {
    size_t before = engine::Log::LineCount();
    announcer->lines = {{0.0, "Home ready"}};
    auto out = Run(
        "frames 2\n"
        "expect-log Home ready\n"
        "expect-log Map ready\n"
        "frames 50\n");
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.failedLine, 3);
    EXPECT_EQ(out.message, "s.txt:3: expect-log: no log line contains \"Map ready\"");
    EXPECT_EQ(driver->frames(), 2u);  // the line after the failure never ran
    EXPECT_TRUE(engine::Log::Contains("Script: s.txt:3: expect-log", before));
}

TEST_F(ScriptRun, ExpectLogOnlySeesThisRunsLines) {
    engine::Log::Info("an old line from before the run");
    driver.emplace(engine, kDt);
    auto parsed = app::ParseScript("expect-log an old line\n", "s.txt");
    driver->SetLogStart(engine::Log::LineCount());
    EXPECT_FALSE(app::ScriptRunner(*driver, parsed.script).Run().passed);
}

TEST_F(ScriptRun, UntilWaitsForTheLineThenGoesOn) {
    announcer->lines = {{0.25, "arrow ready"}, {0.5, "hit"}, {1.0, "hit"}};
    auto out = Run("until arrow ready 2\nexpect-log arrow ready\n");
    ASSERT_TRUE(out.passed) << out.message;
    EXPECT_EQ(driver->frames(), 15u);  // the frame that logged it, and no further
}

TEST_F(ScriptRun, UntilTwiceWaitsForTwoLines) {
    announcer->lines = {{0.5, "hit"}, {1.0, "hit"}};
    auto out = Run("until hit\nuntil hit\n");
    ASSERT_TRUE(out.passed) << out.message;
    EXPECT_EQ(driver->frames(), 60u);
}

TEST_F(ScriptRun, UntilFindsALineLoggedDuringATap) {
    Place("Play", {10, 10});
    announcer->lines = {{1.0 / 60.0, "Play pressed"}};
    auto out = Run("tap Play\nuntil Play pressed 0.1\n");
    ASSERT_TRUE(out.passed) << out.message;
    EXPECT_EQ(driver->frames(), 2u);
}

TEST_F(ScriptRun, UntilTimesOutAfterItsSeconds) {
    announcer->lines = {{2.0, "too late"}};
    auto out = Run("frames 1\nuntil too late 0.5\n");
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.failedLine, 2);
    EXPECT_EQ(out.message, "s.txt:2: until: no log line contained \"too late\" within 0.5 s");
    EXPECT_EQ(driver->frames(), 31u);  // one, then half a second of frames
}

TEST_F(ScriptRun, QuitEndsTheScriptWithSuccess) {
    auto out = Run("frames 2\nquit\nexpect-log never logged\n");
    EXPECT_TRUE(out.passed) << out.message;
    EXPECT_EQ(driver->frames(), 2u);
}

TEST_F(ScriptRun, GameQuittingBeforeTheEndFails) {
    announcer->quitAtFrame = 3;
    auto out = Run("frames 2\nframes 10\nframes 1\n");
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.failedLine, 2);
    EXPECT_NE(out.message.find("the game quit before the script ended"), std::string::npos) << out.message;
    EXPECT_EQ(driver->frames(), 3u);
}

TEST_F(ScriptRun, FrameLimitBeforeTheEndFails) {
    auto out = Run("frames 4\nwait 1\n", 10);
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.failedLine, 2);
    EXPECT_NE(out.message.find("frame limit"), std::string::npos) << out.message;
    EXPECT_EQ(driver->frames(), 10u);
}

TEST_F(ScriptRun, ScreenshotWithoutAWindowFails) {
    auto out = Run("frames 1\nscreenshot /tmp/qf-never.png\n");
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.failedLine, 2);
    EXPECT_NE(out.message.find("s.txt:2: screenshot: no screenshot of \"/tmp/qf-never.png\" can be taken"),
              std::string::npos)
        << out.message;
}

// expect-pref compares by the kind the key is stored with.
struct PrefCase {
    const char* label;
    const char* line;
    bool passes;
};
void PrintTo(const PrefCase& c, std::ostream* os) { *os << c.label; }

class ExpectPref : public ScriptRun, public ::testing::WithParamInterface<PrefCase> {};

TEST_P(ExpectPref, MatchesByStoredKind) {
    engine::PrefStore::CloseGlobal();  // a fresh store in memory
    engine::PlayerPrefs::SetInt("gems", 120);
    engine::PlayerPrefs::SetInt("low", INT_MIN);
    engine::PlayerPrefs::SetFloat("volume", 0.75f);
    engine::PlayerPrefs::SetString("name", "Robin Hood");
    engine::PlayerPrefs::SetString("number", "12");
    auto out = Run(GetParam().line);
    EXPECT_EQ(out.passed, GetParam().passes) << out.message;
    if (!GetParam().passes) {
        EXPECT_NE(out.message.find("s.txt:1: expect-pref"), std::string::npos) << out.message;
    }
    engine::PrefStore::CloseGlobal();
}

const PrefCase kPrefCases[] = {
    {"IntEqual", "expect-pref gems 120", true},
    {"IntOther", "expect-pref gems 121", false},
    {"IntNotWhole", "expect-pref gems 120.0", false},
    {"IntText", "expect-pref gems lots", false},
    // The kind test must not mistake a stored sentinel-like value for another kind.
    {"IntAtMinimum", "expect-pref low -2147483648", true},
    {"FloatWithinTolerance", "expect-pref volume 0.75005", true},
    {"FloatOutsideTolerance", "expect-pref volume 0.751", false},
    {"FloatText", "expect-pref volume loud", false},
    {"StringExact", "expect-pref name Robin Hood", true},
    {"StringCase", "expect-pref name robin hood", false},
    // A string that looks like a number is still compared as text.
    {"NumericString", "expect-pref number 12", true},
    {"NumericStringNotAsNumber", "expect-pref number 12.0", false},
    {"Absent", "expect-pref coins 0", false},
};

INSTANTIATE_TEST_SUITE_P(Table, ExpectPref, ::testing::ValuesIn(kPrefCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
