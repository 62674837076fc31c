// Boot: the seed in force, the log file's lifetime, a refused boot leaving no engine behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

namespace fs = std::filesystem;

// The process id and the tag make each store path unique, so tests running side by side do not
// share preferences.
app::Options Headless(const std::string& tag) {
    app::Options o;
    o.engine.headless = true;
    o.engine.fixedDt = 1.0f / 60.0f;
    o.engine.prefsPath = ::testing::TempDir() + "qf-app-" + std::to_string(getpid()) + "-" + tag + ".sqlite";
    return o;
}

void RemoveStore(const app::Options& o) {
    // SQLite can keep "-wal" and "-shm" files beside the store. With the error code, a failed
    // removal does not throw.
    std::error_code ec;
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(o.engine.prefsPath + s, ec);
}

// Eight draws in a row identify a seed. They also advance the shared generator, so a comparison is
// valid only right after seeding.
std::vector<float> Draws() {
    std::vector<float> v;
    for (int i = 0; i < 8; ++i) v.push_back(engine::Random::Value());
    return v;
}

TEST(AppBoot, SeedGivenIsUsedEvenWhenZero) {
    engine::Random::Seed(0);
    const std::vector<float> zero = Draws();
    // Besides giving the second reference, this moves the generator away from seed 0: a boot that
    // ignored a given zero would not reproduce the first sequence.
    engine::Random::Seed(12345);
    const std::vector<float> other = Draws();

    app::Options o = Headless("seed");
    o.seedGiven = true;
    o.engine.seed = 0;
    {
        app::App a(o);
        ASSERT_TRUE(a.Boot()) << a.error();
        EXPECT_EQ(a.seed(), 0u);
        EXPECT_EQ(Draws(), zero);
    }
    o.engine.seed = 12345;
    {
        app::App a(o);
        ASSERT_TRUE(a.Boot()) << a.error();
        EXPECT_EQ(Draws(), other);
    }
    RemoveStore(o);
}

TEST(AppBoot, NoSeedTakesOneFromTheClock) {
    app::Options o = Headless("clock");
    app::App a(o);
    ASSERT_TRUE(a.Boot()) << a.error();
    // The value differs from run to run, so the test can only require that it is not 0.
    EXPECT_NE(a.seed(), 0u);
    RemoveStore(o);
}

TEST(AppBoot, LogFileHoldsTheRunAndClosesWithIt) {
    app::Options o = Headless("log");
    o.logPath = ::testing::TempDir() + "qf-app-" + std::to_string(getpid()) + ".log";
    {
        app::App a(o);
        ASSERT_TRUE(a.Boot()) << a.error();
        EXPECT_EQ(app::Options::Current().logPath, o.logPath);  // the game sees what it was started with
        engine::Log::Info("AppBoot: during the run");
    }
    // Written after the block has destroyed the App, so the last check below shows that the file
    // no longer receives lines.
    engine::Log::Info("AppBoot: after the run");
    std::ifstream in(o.logPath);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("PlayerPrefs: using"), std::string::npos);  // boot lines included
    EXPECT_NE(ss.str().find("AppBoot: during the run"), std::string::npos);
    EXPECT_EQ(ss.str().find("AppBoot: after the run"), std::string::npos);
    fs::remove(o.logPath);
    RemoveStore(o);
}

TEST(AppBoot, UnwritableLogRefusesTheBootWithoutAnEngine) {
    app::Options o = Headless("nolog");
    // The directory does not exist, so the log cannot be created; the error must name this path.
    o.logPath = "/nonexistent-dir/qf.log";
    app::App a(o);
    EXPECT_FALSE(a.Boot());
    EXPECT_NE(a.error().find("/nonexistent-dir/qf.log"), std::string::npos);
    EXPECT_EQ(engine::Engine::Current(), nullptr);
    EXPECT_FALSE(fs::exists(o.engine.prefsPath));  // nothing was opened either
}

TEST(AppBoot, MissingSceneIsLoggedAndTheEngineRuns) {
    app::Options o = Headless("scene");
    o.scene = "NoSuchScene";
    app::App a(o);
    ASSERT_TRUE(a.Boot());
    // Taken after the boot, so that the search below sees only lines written by the failed load.
    const size_t before = engine::Log::LineCount();
    EXPECT_FALSE(a.LoadStartScene());
    EXPECT_TRUE(engine::Log::Contains("App: the scene \"NoSuchScene\" could not be loaded", before));
    // A start scene that fails to load is no boot failure: the engine must still run a frame, and
    // the count of 1 shows that it was the first.
    a.engine().Frame(1.0f / 60.0f);
    EXPECT_EQ(a.engine().time().frameCount, 1u);
    RemoveStore(o);
}

}  // namespace
