// The scene-scenario fixture itself: a fresh preference file per test that is gone afterwards,
// scenes by name from the resources folder, taps that reach the game, and the log of this test
// only.
#include "tests/support/SceneFixture.h"

#include <gtest/gtest-spi.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenLocator.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

const std::string kDataDir = (std::filesystem::path(__FILE__).parent_path() / "data").string();

struct Clicks : engine::Component {
    int downs = 0, ups = 0;
    glm::vec2 at{0};
    void Update() override {
        if (engine::Input::GetMouseButtonDown(0)) {
            ++downs;
            at = engine::Input::mousePosition();
            engine::Log::Info("Clicks: down");
        }
        if (engine::Input::GetMouseButtonUp(0)) ++ups;
    }
};

class FixtureBasics : public qf::SceneFixture {
protected:
    void Configure(app::Options& o) override {
        o.engine.resourceDir = kDataDir;
        o.mode = "arcade";
    }
};

TEST_F(FixtureBasics, BootsHeadlessWithItsOwnOptions) {
    EXPECT_TRUE(engine().headless);
    EXPECT_EQ(app::Options::Current().mode, "arcade");    // from Configure
    EXPECT_EQ(app::Options::Current().network, "off");    // the fixture's default
    EXPECT_EQ(app::Options::Current().engine.prefsPath, prefsPath());
    Step(3);
    EXPECT_EQ(engine::Time::frameCount(), 3u);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 1.0f / 60.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(framesRun(), 63u);
}

TEST_F(FixtureBasics, LoadsScenesByNameAndReportsMissingOnes) {
    ASSERT_TRUE(LoadScene("Tiny"));
    EXPECT_NE(Find("Target"), nullptr);
    EXPECT_EQ(Find("Hidden"), nullptr);  // inactive objects are not found
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(LoadScene("NoSuchScene")), "\"NoSuchScene\" could not be loaded");
    EXPECT_TRUE(HasLog("App: the scene \"NoSuchScene\" could not be loaded"));
}

TEST_F(FixtureBasics, TapsReachTheGameThroughTheLocators) {
    ASSERT_TRUE(LoadScene("Tiny"));
    Clicks* clicks = Find("Target")->AddComponent<Clicks>();
    // Stands in for the widget locator: the target sits at a fixed point of the screen.
    engine::ScreenLocator::Register(-1000, [](engine::GameObject& go) -> std::optional<glm::vec2> {
        if (go.name == "Target") return glm::vec2(320, 180);
        return std::nullopt;
    });
    Step();
    ASSERT_TRUE(Tap("Target"));
    EXPECT_EQ(clicks->downs, 1);
    EXPECT_EQ(clicks->ups, 1);
    EXPECT_EQ(clicks->at, glm::vec2(320, 180));
    EXPECT_TRUE(RunUntilLog("Clicks: down", 0.1f));

    Press(10, 20);
    Move(30, 40, 4);
    EXPECT_EQ(PointerPosition(), glm::vec2(40, 60));
    Release();
    EXPECT_EQ(clicks->ups, 2);

    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(Tap("Hidden")), "no active object is named \"Hidden\"");
}

TEST_F(FixtureBasics, LogIsThisTestsOnly) {
    // Earlier tests logged "Clicks: down"; this one has not.
    EXPECT_FALSE(HasLog("Clicks: down"));
    engine::Log::Info("Fixture: one");
    engine::Log::Info("Fixture: one");
    EXPECT_EQ(CountLog("Fixture: one"), 2u);
    ASSERT_FALSE(LogSince().empty());
    EXPECT_EQ(LogSince().back(), "Fixture: one");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(RunUntilLog("Fixture: never", 0.25f)), "within 0.25 s");
}

// The preference file is fresh for every test and removed after it.
class FixturePrefs : public qf::SceneFixture {
protected:
    void TearDown() override {
        const std::string path = prefsPath();
        qf::SceneFixture::TearDown();
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    }
};

TEST_F(FixturePrefs, WritesGoToAFreshFile) {
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("gems"));
    engine::PlayerPrefs::SetInt("gems", 40);
    EXPECT_TRUE(std::filesystem::exists(prefsPath()));
}

TEST_F(FixturePrefs, NothingLeaksFromTheTestBefore) {
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("gems"));
}

}  // namespace
