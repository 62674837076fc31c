// The analytics controller: start and initialisation order, the three level events with the
// values in their parameter names, the events file read back, the unused operations, and the
// debug log's cap.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "dialogs/DialogLoader.h"
#include "engine/core/Log.h"
#include "gameplay/LevelFile.h"
#include "platform/analytics/Analytics.h"
#include "services/AnalyticsController.h"
#include "tests/game/ServicesFixture.h"

namespace {
using platform::analytics::Analytics;
using platform::analytics::Event;
using platform::analytics::Parameter;

// The process id keeps test runs at the same time apart, and the test's name keeps tests within
// one process apart.
std::string TempFile(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("qf-analytics-" + std::to_string(getpid()) + "-" + what + ".jsonl")).string();
}

// name=value with the value's kind: "Level_7=7" for a number, "TotalArrow_01:30='01:30'" for text.
std::vector<std::string> Describe(const std::vector<Parameter>& ps) {
    // Numbers print bare and text in quotes, so a number sent as text fails the comparison even
    // when the digits agree.
    std::vector<std::string> out;
    for (const auto& p : ps) {
        if (auto* i = std::get_if<int64_t>(&p.value)) out.push_back(p.name + "=" + std::to_string(*i));
        else if (auto* d = std::get_if<double>(&p.value)) out.push_back(p.name + "=" + nlohmann::json(*d).dump());
        else out.push_back(p.name + "='" + std::get<std::string>(p.value) + "'");
    }
    return out;
}

class AnalyticsScene : public qf::ServicesScene {
protected:
    // The path is set after the base has filled in its options, so the base cannot replace it.
    void Configure(app::Options& options) override {
        qf::ServicesScene::Configure(options);
        options.analyticsPath = file;
    }
    // The file is deleted after the scene has been taken down. With the error code, a file that
    // was never written does not throw.
    void TearDown() override {
        qf::ServicesScene::TearDown();
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    // Returns a value, so it cannot use the fatal ASSERT macros, which need a void function. A
    // failure here does not stop the test; callers check the pointer themselves.
    AnalyticsController* StartOnMap() {
        EXPECT_TRUE(LoadScene("Map"));
        EXPECT_TRUE(RunUntilLog("Ready To iNit()", 1));
        return AnalyticsController::_instance;
    }
    // Set while the fixture is being constructed, when googletest already knows the current test,
    // and so ready before Configure reads it.
    std::string file = TempFile(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(AnalyticsScene, StartChecksDependenciesThenInitialisesInOrder) {
    AnalyticsController* c = StartOnMap();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dependencyStatus, platform::analytics::DependencyStatus::Available);
    // Collects the steps in the order the log shows them, so a swapped, missing or repeated step
    // makes the lists differ.
    std::vector<std::string> order;
    for (const auto& line : LogSince())
        for (const char* step : {"call for init analytics.", "Ready To iNit()", "Enabling data collection.",
                                 "Set user properties."})
            if (line.find(step) != std::string::npos) order.push_back(step);
    EXPECT_EQ(order, (std::vector<std::string>{"call for init analytics.", "Ready To iNit()",
                                               "Enabling data collection.", "Set user properties."}));
    EXPECT_TRUE(Analytics::collectionEnabled());
    EXPECT_EQ(Analytics::userProperty("sign_up_method"), "Google");
    EXPECT_EQ(Analytics::userId(), "uber_user_510");
    EXPECT_EQ(Analytics::minimumSessionDuration(), 10 * 1000);
    EXPECT_EQ(Analytics::sessionTimeout(), 30 * 60 * 1000);
    // The controller's own text holds just the last two steps, each ended by a newline; the first
    // two go to the engine log without being added here.
    EXPECT_EQ(c->logText, "Enabling data collection.\nSet user properties.\n");
}

// The numbers a, b and c are passed in that order, and their meaning follows which: level, limit
// and target for a start; level, stars and arrows for a level up; level, hits and arrows for an
// end. An end event sends the arrows before the hits, so 4, 2, 9 gives UsedArrow_9 and then
// RightThroughArrow_2.
struct LevelEventCase {
    const char* name;
    LIMIT mode;
    int which;  // 0 start, 1 up, 2 end
    int a, b, c;
    const char* event;
    std::vector<std::string> parameters;
    const char* logLine;
};

TEST_F(AnalyticsScene, LevelEventsCarryTheirValuesInTheParameterNames) {
    // Each parameter name repeats its value. In time mode the limit is in seconds and is written
    // as minutes and seconds: 90 becomes "01:30" and 600 becomes "10:00". In arcade mode 10 arrows
    // stay "10", but still as text, hence the quotes.
    const LevelEventCase cases[] = {
        {"level 7 in time mode", LIMIT::time, 0, 7, 90, 5, "level_start",
         {"Level_7=7", "TotalArrow_01:30='01:30'", "Target_5=5"},
         "Logging a level Satrt event. : Level : 7 Target : 5  totalArrow : 01:30"},
        {"ten minutes", LIMIT::time, 0, 12, 600, 3, "level_start",
         {"Level_12=12", "TotalArrow_10:00='10:00'", "Target_3=3"},
         "Logging a level Satrt event. : Level : 12 Target : 3  totalArrow : 10:00"},
        {"arcade with 10 arrows", LIMIT::arcade, 0, 7, 10, 5, "level_start",
         {"Level_7=7", "TotalArrow_10='10'", "Target_5=5"},
         "Logging a level Satrt event. : Level : 7 Target : 5  totalArrow : 10"},
        {"won with 3 stars and 6 arrows", LIMIT::arcade, 1, 7, 3, 6, "level_up",
         {"Level_7=7", "Stars_3=3", "UsedArrow_6=6"}, "Logging a level up event. Level : 7  Stars : 3  Used Arrow : 6"},
        {"lost with 2 hits of 9 arrows", LIMIT::arcade, 2, 4, 2, 9, "level_end",
         {"Level_4=4", "UsedArrow_9=9", "RightThroughArrow_2=2"},
         "Logging a level End event. Leve : 4 rightThrough : 2 UsedArrow : 9"},
    };
    AnalyticsController* c = StartOnMap();
    ASSERT_NE(c, nullptr);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The mode decides how a start event writes its limit, so it is set before the call.
        DialogLoader::_instance->mode = k.mode;
        if (k.which == 0) c->AnalyticsLevelStart(k.a, k.b, k.c);
        if (k.which == 1) c->AnalyticsLevelUp(k.a, k.b, k.c);
        if (k.which == 2) c->AnalyticsLevelEnd(k.a, k.b, k.c);
        const Event e = Analytics::Events().back();
        EXPECT_EQ(e.name, k.event);
        EXPECT_EQ(Describe(e.parameters), k.parameters);
        // Looks at the very last log line and compares all of it, so nothing may be logged after
        // the event's own line.
        EXPECT_EQ(engine::Log::LineAt(engine::Log::LineCount() - 1), k.logLine);
        // The file says the same, one line per event.
        const Event back = Analytics::ReadFile(file).back();
        // The file is read straight after the call with no frame in between, so the event must be
        // written by the time the call returns, with numbers and text still told apart.
        EXPECT_EQ(back.name, k.event);
        EXPECT_EQ(Describe(back.parameters), k.parameters);
        EXPECT_FALSE(back.time.empty());
    }
}

TEST_F(AnalyticsScene, PlayingLevel7InTimeModeReportsItsStartToTheFile) {
    // Both values are static and must be set before the scene loads, since the level takes its
    // mode and number from them as it starts.
    DialogLoader::startMode = LIMIT::time;
    MapManager::currentlevel = 7;
    ASSERT_TRUE(LoadScene("7"));
    ASSERT_TRUE(RunUntilLog("Logging a level Satrt event.", 8));
    std::vector<Event> events = Analytics::ReadFile(file);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "level_start");
    // The limit and the target as level 7's file gives them for time mode.
    std::ifstream levelFile(std::string(QF_RESOURCE_DIR) + "/Level/7.txt");
    // The expected values come from the level's own file, so changing level 7's limit or target
    // does not break the test. The last argument picks the time mode values.
    const LevelFileData level7 = LevelFile::Parse(std::string(std::istreambuf_iterator<char>(levelFile), {}), true);
    // Either value may be absent from a level file; both are dereferenced below.
    ASSERT_TRUE(level7.limit && level7.targetArrow);
    const std::string limit = DialogLoader::timeString(*level7.limit), target = std::to_string(*level7.targetArrow);
    EXPECT_EQ(Describe(events.back().parameters),
              (std::vector<std::string>{"Level_7=7", "TotalArrow_" + limit + "='" + limit + "'", "Target_" + target + "=" + target}));
    // Every line of the file is a JSON object a person can read.
    std::ifstream in(file);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // With exceptions turned off, a broken line gives a discarded value, which is not an
        // object, so the check fails and prints the line instead of throwing.
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        EXPECT_TRUE(j.contains("time") && j.contains("event") && j.contains("parameters")) << line;
    }
    // One line per event: this also catches lines that ReadFile would have passed over.
    EXPECT_EQ(lines, int(events.size()));
}

TEST_F(AnalyticsScene, OperationsWithoutACallerLogAndSendWhatTheySay) {
    AnalyticsController* c = StartOnMap();
    ASSERT_NE(c, nullptr);
    struct Op {
        // A pointer to a member function lets one loop run all four operations, which take no
        // arguments.
        void (AnalyticsController::*call)();
        const char* log;
        const char* event;
        std::vector<std::string> parameters;
    };
    // The progress value is a float 0.4 widened to double, which is why its digits run on after
    // 0.4. Login sends no parameters at all.
    const Op ops[] = {
        {&AnalyticsController::AnalyticsLogin, "Logging a login event.", "login", {}},
        {&AnalyticsController::AnalyticsProgress, "Logging a progress event.", "progress", {"percent=0.4000000059604645"}},
        {&AnalyticsController::AnalyticsScore, "Logging a post-score event.", "post_score", {"score=42"}},
        {&AnalyticsController::AnalyticsGroupJoin, "Logging a group join event.", "join_group",
         {"group_id='spoon_welders'"}},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.log);
        (c->*op.call)();
        EXPECT_TRUE(HasLog(op.log));
        EXPECT_EQ(Analytics::Events().back().name, op.event);
        EXPECT_EQ(Describe(Analytics::Events().back().parameters), op.parameters);
    }
    // The start had set a user id, so its absence afterwards is the reset's doing.
    c->ResetAnalyticsData();
    EXPECT_TRUE(HasLog("Reset analytics data."));
    EXPECT_FALSE(Analytics::userId().has_value());
    c->DisplayAnalyticsInstanceId();
    // The id may arrive in a later frame, so the test waits for the line instead of looking for it
    // at once.
    EXPECT_TRUE(RunUntilLog("App instance ID: ", 0.2f));
}

TEST_F(AnalyticsScene, TheDebugLogKeepsItsLastLinesUnderTheCap) {
    AnalyticsController* c = StartOnMap();
    ASSERT_NE(c, nullptr);
    struct Fill {
        const char* name;
        size_t lineLength;
        int lines;
    };
    // The first two rows write far more than the log keeps: 600 lines of 38 characters make 22800,
    // and 9 lines of 3001 make 27009, newlines included. The last row is a single line that does
    // not fit by itself.
    const Fill fills[] = {{"short lines", 37, 600}, {"long lines", 3000, 9}, {"one line over the cap", 20000, 1}};
    for (const Fill& f : fills) {
        SCOPED_TRACE(f.name);
        c->logText.clear();
        for (int i = 0; i < f.lines; ++i) {
            std::string tag = "#" + std::to_string(i) + " ";
            // The filler makes up for the tag's length, so every line is exactly lineLength long:
            // "#599 " is 5 characters and takes 32 more to reach 37.
            c->DebugLog(tag + std::string(f.lineLength - tag.size(), 'x'));
            // Checked after each line, because the text may not exceed the cap even for a moment
            // between calls.
            EXPECT_LE(c->logText.size(), size_t(AnalyticsController::kMaxLogSize));
        }
        const std::string last = "#" + std::to_string(f.lines - 1) + " ";
        // The added 1 is the newline stored with each line.
        if (f.lineLength + 1 > size_t(AnalyticsController::kMaxLogSize)) {
            EXPECT_EQ(c->logText, "") << "a line longer than the cap cannot be kept";
            continue;
        }
        // Whole lines, the newest kept, the oldest gone first.
        EXPECT_EQ(c->logText.rfind(last, c->logText.size()), c->logText.size() - f.lineLength - 1);
        EXPECT_EQ(c->logText.back(), '\n');
        EXPECT_EQ(c->logText.find("#0 "), std::string::npos);
        // The filler is all 'x', so a '#' in front shows that the trimming cut between lines and
        // not inside one.
        EXPECT_EQ(c->logText[0], '#');
        size_t kept = std::count(c->logText.begin(), c->logText.end(), '\n');
        // As many whole lines as fit and no fewer: the division rounds down, so trimming may not
        // drop a line that still had room.
        EXPECT_EQ(kept, size_t(AnalyticsController::kMaxLogSize) / (f.lineLength + 1));
    }
    // Clearing logText between the rows does not touch the engine log, where the last short line
    // can still be found.
    EXPECT_TRUE(HasLog("#599 "));
}

class AnalyticsWithoutFile : public AnalyticsScene {
protected:
    void Configure(app::Options& options) override {
        AnalyticsScene::Configure(options);
        // Replaces the path the base class has just set. The folder does not exist, so the file
        // cannot be opened and the dependency check reports UnavailableMissing.
        options.analyticsPath = "/nonexistent-folder-qf/events.jsonl";
    }
};

TEST_F(AnalyticsWithoutFile, AFailedCheckLeavesTheServiceUninitialisedButEventsStillGo) {
    ASSERT_TRUE(LoadScene("Map"));
    ASSERT_TRUE(RunUntilLog("Could not resolve all analytics dependencies: UnavailableMissing", 1));
    EXPECT_FALSE(HasLog("Ready To iNit()"));
    // The start sets these three values once the check succeeds; their absence shows that it
    // stopped before that point.
    EXPECT_FALSE(Analytics::userId().has_value());
    EXPECT_FALSE(Analytics::minimumSessionDuration().has_value());
    EXPECT_FALSE(Analytics::sessionTimeout().has_value());
    // The event still reaches the list in memory and the log, though there is no file to write it
    // to.
    AnalyticsController::_instance->AnalyticsLevelEnd(3, 1, 9);
    EXPECT_EQ(Analytics::Events().back().name, "level_end");
    EXPECT_TRUE(HasLog("Logging a level End event. Leve : 3 rightThrough : 1 UsedArrow : 9"));
}

}  // namespace
