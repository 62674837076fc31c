// The home screen headless at 60 Hz: the game mode choice and the way to the map, practice, the
// settings, the back key, the first-launch keys, the start scene and the build's scene list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Bow.h"
#include "progression/GemController.h"
#include "progression/HomeScreen.h"
#include "progression/PrefKeys.h"
#include "progression/SceneList.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::PlayerPrefs;

std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name; }
// The scene a change to `wanted` ends in: that scene once the build has it, else its fallback.
std::string Landing(const std::string& wanted) {
    return DialogLoader::SceneInBuild(wanted) ? wanted : DialogLoader::PlayableScene(wanted);
}

class Home : public qf::SceneFixture {
protected:
    void OpenHome() {
        ASSERT_TRUE(LoadScene("Home"));
        Step(2);
        ASSERT_NE(DialogLoader::_instance, nullptr);
        ASSERT_NE(Get<HomeScreen>("Canvas"), nullptr);
    }
    // Taps Play and lets the mode dialog grow to its full size.
    void OpenModeDialog() {
        ASSERT_TRUE(Tap("Play"));
        StepSeconds(0.5f);
        ASSERT_NE(Find("GameModeDialog"), nullptr);
    }
    void RunUntilLoadingEnds() {
        ASSERT_TRUE(RunUntil([this] { return Find("loading") == nullptr; }, 5)) << "the loading dialog stays";
        Step(2);
    }
};

TEST_F(Home, TheSceneHasEveryButtonAndTheControllersOfAFirstScene) {
    OpenHome();
    for (const char* name : {"Play", "Practice", "volume_both", "info", "OurApp", "rate", "OnShareClicked", "Privacy",
                             "Feedback"}) {
        EXPECT_TRUE(ScreenPosition(name).has_value()) << name << " is not on screen";
    }
    EXPECT_NE(Get<GemController>("GemController"), nullptr);
    EXPECT_EQ(DialogLoader::_instance, Get<DialogLoader>("DialogLoader"));
}

TEST_F(Home, PlayOpensTheGameModeDialogUnderTheCanvas) {
    OpenHome();
    OpenModeDialog();
    GameObject* dialog = Find("GameModeDialog");
    ASSERT_NE(dialog->transform().parent(), nullptr);
    EXPECT_EQ(&dialog->transform().parent()->gameObject(), Find("Canvas"));
    EXPECT_TRUE(ScreenPosition("time").has_value());
    EXPECT_TRUE(ScreenPosition("arcade").has_value());
    EXPECT_EQ(ActiveScene(), "Home") << "only the dialog opens";
}

struct ModeCase {
    const char* name;
    bool throughDialog;  // tap the choice in the game mode dialog, or run the home screen's own operation
    const char* choice;
    LIMIT mode;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class HomeModeChoice : public Home, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(HomeModeChoice, SetsTheModeAndLoadsTheMapThroughTheLoadingDialog) {
    const ModeCase& c = GetParam();
    OpenHome();
    // Start from the other mode so the choice has to change it.
    DialogLoader::_instance->mode = c.mode == LIMIT::time ? LIMIT::arcade : LIMIT::time;
    if (c.throughDialog) {
        OpenModeDialog();
        ASSERT_TRUE(Tap(c.choice));
    } else {
        HomeScreen* home = Get<HomeScreen>("Canvas");
        std::string op = c.choice;
        if (op == "time") home->time();
        if (op == "arcade") home->arcade();
        Step();
    }
    EXPECT_EQ(DialogLoader::_instance->mode, c.mode);
    EXPECT_EQ(DialogLoader::_instance->SceneName, "Map");
    EXPECT_NE(Find("loading"), nullptr) << "the loading dialog opens";
    EXPECT_TRUE(RunUntilLog("Loading scene \"Map\"", 1));
    RunUntilLoadingEnds();
    EXPECT_EQ(ActiveScene(), Landing("Map"));
    ASSERT_NE(DialogLoader::_instance, nullptr) << "the dialog manager outlives the home scene";
    EXPECT_EQ(DialogLoader::_instance->mode, c.mode) << "the mode holds for the rest of the run";
}

INSTANTIATE_TEST_SUITE_P(, HomeModeChoice,
                         ::testing::Values(ModeCase{"DialogTime", true, "time", LIMIT::time},
                                           ModeCase{"DialogArcade", true, "arcade", LIMIT::arcade},
                                           ModeCase{"HomeTime", false, "time", LIMIT::time},
                                           ModeCase{"HomeArcade", false, "arcade", LIMIT::arcade}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Home, PracticeLoadsThePracticeRangeOrItsFallback) {
    OpenHome();
    ASSERT_TRUE(Tap("Practice"));
    EXPECT_EQ(DialogLoader::_instance->SceneName, "Practice");
    EXPECT_NE(Find("loading"), nullptr);
    RunUntilLoadingEnds();
    EXPECT_EQ(ActiveScene(), Landing("Practice"));
    if (!DialogLoader::SceneInBuild("Practice")) {
        EXPECT_TRUE(HasLog("Scene \"Practice\" is not in this build: loading"));
    }
}

TEST_F(Home, SettingsOpenUnderTheCanvasWithoutTheLevelButtons) {
    OpenHome();
    ASSERT_TRUE(Tap("volume_both"));
    StepSeconds(0.5f);
    GameObject* setting = Find("Setting");
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(&setting->transform().parent()->gameObject(), Find("Canvas"));
    EXPECT_EQ(Find("Back"), nullptr) << "home has no level to leave";
}

TEST_F(Home, InfoChangesNothing) {
    OpenHome();
    // The analytics start-up finishes on a worker thread and logs when it does: let it and the
    // first ad loads be done, so the only lines that could follow are the button's.
    ASSERT_TRUE(RunUntilLog("Set user properties", 10));
    StepSeconds(2);
    DialogLoader* dl = DialogLoader::_instance;
    dl->SceneName = "7";
    auto canvasChildren = Find("Canvas")->transform().childCount();
    size_t lines = LogSince().size();
    ASSERT_TRUE(Tap("info"));
    StepSeconds(1);
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(dl->SceneName, "7");
    EXPECT_EQ(dl->mode, LIMIT::time);
    EXPECT_EQ(Find("Canvas")->transform().childCount(), canvasChildren) << "no dialog opened";
    EXPECT_EQ(LogSince().size(), lines) << "nothing logged";
    EXPECT_FALSE(engine().quitRequested());
}

TEST_F(Home, TheLinksLeaveTheScreenUsable) {
    OpenHome();
    // The links that hand over to another app (here: the headless stand-in) keep home as it is.
    for (const char* name : {"rate", "OnShareClicked", "Feedback"}) {
        ASSERT_TRUE(Tap(name));
        StepSeconds(0.6f);
        EXPECT_EQ(Find("pravicypolicyDialog"), nullptr) << name;
    }
    EXPECT_EQ(ActiveScene(), "Home");
    OpenModeDialog();
}

// A stand-in for the maker's apps list, in the dialog shape: backdrop image root, panel child.
GameObject* OpenOurApps() {
    GameObject* canvas = GameObject::Find("Canvas");
    GameObject* root = GameObject::Create("OurApps", canvas ? &canvas->transform() : nullptr);
    auto* rt = root->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    root->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.9f);
    GameObject* panel = GameObject::Create("panel", &root->transform());
    panel->AddComponent<engine::RectTransform>()->sizeDelta = {600, 400};
    panel->AddComponent<engine::Image>();
    return root;
}

TEST_F(Home, BackKeyClosesTheAppsListThenTheSettingsThenQuits) {
    OpenHome();
    ASSERT_TRUE(Tap("volume_both"));
    StepSeconds(0.5f);
    ASSERT_NE(Find("Setting"), nullptr);
    OpenOurApps();
    Step();

    struct Press {
        const char* closes;  // nullptr: the game quits
        const char* stays;
    };
    const Press presses[] = {{"OurApps", "Setting"}, {"Setting", nullptr}, {nullptr, nullptr}};
    for (const Press& p : presses) {
        Back();
        if (!p.closes) {
            EXPECT_TRUE(engine().quitRequested()) << "the third press quits";
            break;
        }
        GameObject* closing = Find(p.closes);
        ASSERT_NE(closing, nullptr) << p.closes << " goes with its closing look, not at once";
        StepSeconds(0.2f);
        ASSERT_NE(Find(p.closes), nullptr);
        EXPECT_LT(closing->transform().GetChild(0)->localScale().x, 1.0f) << p.closes << "'s panel shrinks";
        StepSeconds(0.2f);
        EXPECT_EQ(Find(p.closes), nullptr) << p.closes << " is closed";
        if (p.stays) {
            EXPECT_NE(Find(p.stays), nullptr) << p.stays << " is still open";
        }
        EXPECT_FALSE(engine().quitRequested());
    }
}

TEST_F(Home, BackKeyClosesThePrivacyPageFirstAndKeepsTheGame) {
    OpenHome();
    ASSERT_TRUE(Tap("volume_both"));
    StepSeconds(0.5f);
    OpenOurApps();
    // The page covers both dialogs; it is opened the way the home button opens it.
    Get<HomeScreen>("Canvas")->Privacy();
    StepSeconds(0.5f);
    ASSERT_NE(Find("pravicypolicyDialog"), nullptr);

    Back();
    Step(2);
    EXPECT_EQ(Find("pravicypolicyDialog"), nullptr) << "the back key closes the privacy page";
    EXPECT_FALSE(engine().quitRequested()) << "the game stays";
    EXPECT_EQ(ActiveScene(), "Home");
    ASSERT_NE(Find("OurApps"), nullptr) << "the dialogs under the page stay";
    ASSERT_NE(Find("Setting"), nullptr);
    EXPECT_FLOAT_EQ(Find("OurApps")->transform().GetChild(0)->localScale().x, 1.0f) << "and do not start closing";

    // Then the described order: the apps list, the settings, and only then the game quits.
    for (const char* name : {"OurApps", "Setting"}) {
        Back();
        StepSeconds(0.5f);
        EXPECT_EQ(Find(name), nullptr) << name;
        EXPECT_FALSE(engine().quitRequested()) << name;
    }
    Back();
    Step();
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(Home, BackKeyClosesTheGameModeDialogAndKeepsTheGame) {
    OpenHome();
    OpenModeDialog();
    GameObject* dialog = Find("GameModeDialog");
    Back();
    EXPECT_FALSE(engine().quitRequested()) << "the game stays";
    StepSeconds(0.2f);
    ASSERT_EQ(Find("GameModeDialog"), dialog) << "it goes with its closing look, not at once";
    EXPECT_LT(dialog->transform().GetChild(0)->localScale().x, 1.0f);
    StepSeconds(0.2f);
    EXPECT_EQ(Find("GameModeDialog"), nullptr);
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(DialogLoader::_instance->mode, LIMIT::time) << "no mode was chosen";
    Back();
    Step();
    EXPECT_TRUE(engine().quitRequested()) << "with nothing open the back key quits";
}

// An update notice left open: the back key answers "later" (the notice goes) instead of
// quitting the game.
TEST_F(Home, BackKeyWithTheUpdateNoticeOpenAnswersLater) {
    OpenHome();
    DialogLoader::_instance->Dialog_UpdateApp();
    StepSeconds(0.5f);
    ASSERT_NE(Find("UpdateAvailbleDialog"), nullptr);
    Back();
    StepSeconds(1.0f);
    EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr);
    EXPECT_FALSE(engine().quitRequested());
    Back();
    Step();
    EXPECT_TRUE(engine().quitRequested()) << "with nothing open the back key quits";
}

TEST_F(Home, ModeIsTimeAtEveryStartOfTheApp) {
    OpenHome();
    EXPECT_EQ(DialogLoader::_instance->mode, LIMIT::time);
    OpenModeDialog();
    ASSERT_TRUE(Tap("arcade"));
    ASSERT_EQ(DialogLoader::_instance->mode, LIMIT::arcade);
    RunUntilLoadingEnds();

    ASSERT_TRUE(Restart());
    OpenHome();
    EXPECT_EQ(DialogLoader::_instance->mode, LIMIT::time);
}

TEST_F(Home, FirstLaunchStoresTheStartKeysAndASecondStartOnlyTheVersion) {
    OpenHome();
    const std::vector<std::pair<std::string, int>> fresh = {
        {PrefKeys::ApplicationsLaunched, 1}, {PrefKeys::pattern(1), 1},         {PrefKeys::pattern(2), 0},
        {PrefKeys::pattern(3), 0},           {PrefKeys::pattern(4), 0},         {PrefKeys::pattern(5), 0},
        {PrefKeys::selectedpattern(1), 1},   {PrefKeys::selectedpattern(2), 0}, {PrefKeys::selectedpattern(3), 0},
        {PrefKeys::selectedpattern(4), 0},   {PrefKeys::selectedpattern(5), 0}, {PrefKeys::gems, 0},
        {PrefKeys::versioncode, 15}};
    for (const auto& [key, value] : fresh) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    }
    EXPECT_FALSE(HasLog("Prefas Definde"));

    // Play changes some keys; an older build's number stands in the store.
    PlayerPrefs::SetInt(PrefKeys::gems, 40);
    PlayerPrefs::SetInt(PrefKeys::pattern(3), 1);
    PlayerPrefs::SetInt(PrefKeys::selectedpattern(1), 0);
    PlayerPrefs::SetInt(PrefKeys::selectedpattern(3), 1);
    PlayerPrefs::SetInt(PrefKeys::versioncode, 9);

    ASSERT_TRUE(Restart());
    OpenHome();
    EXPECT_EQ(CountLog("Prefas Definde"), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::versioncode), 15);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 40);
    EXPECT_EQ(GemController::Gems, 40);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::pattern(3)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(1)), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(3)), 1);
}

// Started straight into a level on a fresh install: the gem holder of the level scene has stored
// the pattern keys before the bow read them, so the first pattern is the one shown.
class StraightIntoALevel : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.scene = "1"; }
};

TEST_F(StraightIntoALevel, TheFirstLaunchKeysAreThereBeforeTheBowReadsThem) {
    Step(2);
    ASSERT_NE(Bow::_instance, nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::selectedpattern(1)), 1);
    EXPECT_NE(Find("BowPattern1"), nullptr) << "the first pattern is shown";
    for (const char* other : {"BowPattern2", "BowPattern3", "BowPattern4", "BowPattern5"})
        EXPECT_EQ(Find(other), nullptr) << other;
}

TEST_F(StraightIntoALevel, TheSecondaryButtonLoadsTheThirdSceneOfTheList) {
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    glm::vec2 centre(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
    engine().input().PointerDown(1, centre);
    Step();
    engine().input().PointerUp(1, centre);
    Step(2);
    EXPECT_EQ(ActiveScene(), Landing(SceneList::At(2)));
    EXPECT_EQ(Bow::_instance, nullptr) << "the level is gone";
}

// The level stands still under a press of the main button elsewhere than the range: only the
// secondary button leaves it.
TEST_F(StraightIntoALevel, ThePrimaryButtonDoesNotLeaveTheLevel) {
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    Press(5, 5);
    Release();
    Step(2);
    EXPECT_EQ(ActiveScene(), "1");
}

TEST(SceneList, HomeMapPracticeThenTheLevels) {
    struct Case {
        int index;
        const char* name;
    };
    const Case cases[] = {{0, "Home"}, {1, "Map"}, {2, "Practice"}, {3, "1"}, {4, "2"}, {37, "35"}, {38, ""}, {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(SceneList::At(c.index), c.name) << "position " << c.index;
    EXPECT_EQ(SceneList::Names().size(), 38u);
    EXPECT_TRUE(SceneList::Contains("35"));
    EXPECT_FALSE(SceneList::Contains("36"));
    EXPECT_FALSE(SceneList::Contains("Demo"));
}

}  // namespace
