// Tapping real UI widgets by name in a headless boot, in more than one test of the same process:
// each boot starts with a clean locator list and the UI's locator must be there again.
#include "tests/support/SceneFixture.h"

#include <filesystem>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"

namespace {

class FixtureWidgets : public qf::SceneFixture {
protected:
    void Configure(app::Options& o) override {
        o.engine.resourceDir = (std::filesystem::path(__FILE__).parent_path() / "data").string();
        o.scene = "Buttons";
    }
};

// The hook runs once the store is open and before the start scene exists.
class FixtureStartScene : public FixtureWidgets {
protected:
    void BeforeStartScene() override {
        seenAtBoot = Find("PlayButton") != nullptr;
        engine::PlayerPrefs::SetInt("gems", 9);
    }
    bool seenAtBoot = true;
};

TEST_F(FixtureStartScene, HookRunsBetweenBootAndTheStartScene) {
    EXPECT_FALSE(seenAtBoot);
    EXPECT_NE(Find("PlayButton"), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("gems"), 9);
}

TEST_F(FixtureWidgets, TapClicksTheButtonAtItsCentre) {
    Step();
    // 200 right and 100 down of the centre in canvas units; one unit is one pixel at 1280x720
    // and window pixels count from the bottom-left.
    auto at = ScreenPosition("PlayButton");
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->x, 840, 0.01);
    EXPECT_NEAR(at->y, 260, 0.01);
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_EQ(Get<engine::Button>("PlayButton")->clickCount(), 1);
}

TEST_F(FixtureWidgets, ASecondBootStillFindsWidgets) {
    Step();
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_EQ(Get<engine::Button>("PlayButton")->clickCount(), 2);
}

// A press that starts on the button and is released elsewhere is no click.
TEST_F(FixtureWidgets, ReleaseOutsideIsNoClick) {
    Step();
    ASSERT_TRUE(Press("PlayButton"));
    Move(0, 300, 5);
    Release();
    EXPECT_EQ(Get<engine::Button>("PlayButton")->clickCount(), 0);
}

}  // namespace
