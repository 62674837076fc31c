// The dialogs over a level, headless at a fixed 60 Hz in the real level scene: where each opener
// puts its dialog, the level won dialog's stars and stores, the game over dialog's continues, the
// level exit dialog and the level info card.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "dialogs/ExitleveDialog.h"
#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "dialogs/LevelInfoDialog.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/LevelManager.h"
#include "platform/Reachability.h"
#include "progression/GemController.h"
#include "progression/Loadingbar.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;
using engine::PlayerPrefs;

// Level 1's file: 9 arrows or 50 s, 3 hits, gems 5/10/16.
constexpr int kLevel1Gems[3] = {5, 10, 16};

// Base fixture for the tests below. StartLevel has to run first: it loads a level, waits for the
// first arrow and fills lm, bow and dl, which the shooting, losing and winning helpers then use.
// The helpers that contain ASSERT checks return void because a fatal gtest check leaves its
// function with a plain return; those that hand back a dialog report failure with nullptr instead,
// and the test asserts on that.
class Dialogs : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }

    // Loads a level without wind in the given mode and runs it until the first arrow lies ready.
    void StartLevel(LIMIT mode = LIMIT::arcade, int level = 1, bool wind = false) {
        // The mode is set in two places because before the first load there may be no loader
        // instance yet. The static value covers that case, and the second line covers an instance
        // that already exists.
        DialogLoader::startMode = mode;
        if (DialogLoader::_instance) DialogLoader::_instance->mode = mode;
        MapManager::currentlevel = level;
        ASSERT_TRUE(LoadScene(std::to_string(level)));
        if (!wind) {
            auto* manager = FindObjectOfType<LevelManager>();
            ASSERT_NE(manager, nullptr);
            // Both ends of the range get the same value, so there is just one speed to draw. This
            // has to come before the waits below, which run the frames up to the start of the
            // level.
            manager->speedVal_Min = manager->speedVal_Max = 40;  // 50 km/h or less is no wind
        }
        // Two waits in sequence: the log line marks the start of the level, and the second wait
        // ends once the bow holds an arrow. A test that pressed earlier would find nothing to aim.
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                         Bow::_instance->currentArrow; }, 2));
        // Fetched last, when the level is known to be running. The pointers go stale as soon as
        // another scene replaces this one, so a test that reloads the level must read the
        // instances again, as the restart test does.
        lm = LevelManager::_instance;
        bow = Bow::_instance;
        dl = DialogLoader::_instance;
    }

    // Turns the aim down and shoots; the arrow lands in the grass before the target.
    void ShootIntoTheGround() {
        // Waiting here lets a caller shoot again straight after a continue or an earlier shot,
        // while the next arrow is still on its way.
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 4));
        Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
        // The pitch is written both to the bow's field and to the camera's transform, so that the
        // two agree when the arrow is released. No frame is stepped in between that could move the
        // aim.
        bow->cam_Pitch_Rot = float(lm->lookingEndPoint[2]);  // the lowest the aim goes
        bow->mainCam->transform().SetEulerAngles(glm::vec3(bow->cam_Pitch_Rot, bow->cam_X_Rot, 0));
        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    }
    // The last arrow into the ground: the game over dialog opens.
    GameOver* LoseByArrows() {
        // With one arrow left, a single miss brings the limit to 0, which ends an arcade level.
        // The return value is nullptr if no dialog opens in time.
        lm->Limit = 1;
        ShootIntoTheGround();
        if (!RunUntil([] { return GameObject::FindObjectOfType<GameOver>() != nullptr; }, 4)) return nullptr;
        StepSeconds(0.5f);  // the panel has grown
        return FindObjectOfType<GameOver>();
    }
    // Needs a level started in time mode: with the limit at 1, the next step of the countdown
    // reaches 0 and loses the level. No arrow is shot.
    GameOver* LoseByTime() {
        lm->Limit = 1;
        if (!RunUntil([] { return GameObject::FindObjectOfType<GameOver>() != nullptr; }, 3)) return nullptr;
        StepSeconds(0.5f);
        return FindObjectOfType<GameOver>();
    }
    // Opens the level won dialog with the counters as they stand and lets its panel grow.
    GameWin* Win() {
        // The win is declared by hand instead of by a hit, so a test sets score, arrows and centre
        // hits on lm first and then calls this. Stars, gems and records are worked out from those
        // values.
        Bow::_gameStatus = GameStatus::gameWin;
        dl->Dialod_GameWin();
        StepSeconds(0.5f);
        return FindObjectOfType<GameWin>();
    }
    // The countdown's text sits on the first child of the time panel, so a change in the order of
    // that panel's children breaks this helper.
    std::string TimeLabel() const {
        return GamePlayUIData::_instance->timePanel->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->text;
    }
    std::string ArrowLabel() const { return GamePlayUIData::_instance->txtLeftArrow->text; }

    // Borrowed pointers to objects of the loaded scene. The fixture neither creates nor deletes
    // them, and they are null until StartLevel has got through its waits.
    LevelManager* lm = nullptr;
    Bow* bow = nullptr;
    DialogLoader* dl = nullptr;
};

// ---- the catalogue -----------------------------------------------------------------------------

struct Placement {
    // Names the case in the test's name and in failure messages, so it has to be unique in the
    // table and made of letters, digits or underscores.
    const char* label;
    // A plain function, not a member pointer: under the sanitizers GCC 12 misreads calls through
    // member pointers of a class with more than one base.
    void (*open)(DialogLoader&);
    // Used to look the dialog up after opening. It can differ from the label: the "Shop" case
    // looks for "ShopDialog".
    const char* name;      // the scene object's name
    glm::vec3 pos;         // local position under the HUD object
    float panelScale;      // where the opening tween leaves the panel
    float panelTime;       // s
    // The expected value of lm->isAnyDialog after the call. It is false for an opener that leaves
    // the flag alone.
    bool levelFlag;        // the opener blocks the bow
};

// One row for each opener that works inside a level. Two rows, GemNotEnugh and AdsNotLoad, expect
// the flag to stay down; the other seven expect it raised. A change to a template's place, end
// scale or tween time has to be repeated here.
const Placement kPlacements[] = {
    {"LevelExit", [](DialogLoader& d) { d.Dialod_LevelExit(); }, "LevelExit", {0, 0, 0}, 1.0f, 0.4f, true},
    {"GemNotEnugh", [](DialogLoader& d) { d.Dialog_GemNotEnugh(); }, "GemNotEnughDialog", {0, 0, 0}, 1.0f, 0.4f, false},
    {"Shop", [](DialogLoader& d) { d.Dialod_Shop(); }, "ShopDialog", {0, 0, -210}, 0.6f, 0.4f, true},
    {"Setting", [](DialogLoader& d) { d.Dialod_Setting(); }, "Setting", {0, 0, -258}, 0.5f, 0.3f, true},
    {"Network", [](DialogLoader& d) { d.Dialod_networkNotReachable(); }, "network", {0, 0, 0}, 1.0f, 0.4f, true},
    {"AdsNotLoad", [](DialogLoader& d) { d.Dialog_adsNotLoad(); }, "AdsNotLoad", {0, 0, -210}, 0.35f, 0.3f, false},
    {"UnderConstruction", [](DialogLoader& d) { d.Dialod_UnderConstruction(); }, "UnderConstruction", {0, 0, -210}, 0.4f, 0.4f, true},
    {"GameWin", [](DialogLoader& d) { d.Dialod_GameWin(); }, "GameWin", {0, 0, -210}, 1.5f, 0.4f, true},
    {"GameOver", [](DialogLoader& d) { d.Dialod_GameOver(); }, "GameOver", {0, 0, -210}, 1.5f, 0.4f, true},
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Placement& c, std::ostream* os) { *os << c.label; }

// Joins the level helpers of Dialogs with a table row from GetParam. The parameter interface adds
// no second test base, so the fixture is still set up once per case.
class DialogPlacement : public Dialogs, public ::testing::WithParamInterface<Placement> {};

// Follows one dialog from the opener's call to the end of its tween. The order counts: flag,
// parent, position and the zero scale are read before any frame has run, and the growth is then
// sampled just before and just after its planned end.
TEST_P(DialogPlacement, HangsUnderTheHudAndGrowsToItsScale) {
    const Placement& c = GetParam();
    StartLevel();
    // The flag must be down beforehand, otherwise a raised flag after the call would say nothing
    // about the opener.
    ASSERT_FALSE(lm->isAnyDialog);
    c.open(*dl);
    EXPECT_EQ(lm->isAnyDialog, c.levelFlag);
    GameObject* dialog = Find(c.name);
    ASSERT_NE(dialog, nullptr) << c.name;
    ASSERT_NE(dialog->transform().parent(), nullptr);
    EXPECT_EQ(dialog->transform().parent()->gameObject().name, "Canvas") << "the HUD object";
    EXPECT_EQ(dialog->transform().localPosition(), c.pos);
    EXPECT_EQ(dialog->GetComponent<engine::RectTransform>()->sizeDelta, glm::vec2(10, 10));
    GameObject* panel = DialogLook::Panel(dialog);
    ASSERT_NE(panel, nullptr);
    // The panel starts at nothing and the tween enlarges it. This can be seen only before the
    // first step.
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(0));
    // Three frames before its time the panel is still growing; just after, it stands at its scale.
    const int frames = int(c.panelTime * 60 + 0.5f);
    // For a 0.4 s tween, frames is int(24.5) = 24: after 21 frames the panel must still be short
    // of its scale, and after 26 it must have reached it. A 0.3 s tween is sampled at frames 15
    // and 20. The added 0.5 rounds to the nearest frame, so a float product just below a whole
    // number does not lose one.
    Step(frames - 3);
    EXPECT_LT(panel->transform().localScale().x, c.panelScale - 1e-3f);
    Step(5);
    EXPECT_NEAR(panel->transform().localScale().x, c.panelScale, 1e-5);
    // A further 12 frames show that the panel rests at its scale and does not grow on or swing
    // back.
    StepSeconds(0.2f);
    EXPECT_NEAR(panel->transform().localScale().x, c.panelScale, 1e-5);
    EXPECT_NEAR(DialogLook::Backdrop(dialog)->color.a, 0.9f, 1e-5);
    EXPECT_EQ(lm->isAnyDialog, c.levelFlag) << "opening never clears the flag by itself";
}

INSTANTIATE_TEST_SUITE_P(InALevel, DialogPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.label); });

// The openers go through plain functions here: GCC 12's vptr sanitizer checks the wrong registers
// on a member-pointer call inside the loop below and then crashes in its own check.
struct MapOnly {
    // The fields serve as in Placement, but here the name is looked up to prove that no such
    // object was created.
    const char* label;
    void (*open)(DialogLoader&);
    const char* name;
    // The one log line must contain this path, so that whoever reads it can tell which template
    // was asked for.
    const char* templatePath;
};

// Openers that create nothing when called in a level. The card and reward templates themselves can
// still be instantiated there directly, as the level info tests further down do.
const MapOnly kMapOnly[] = {
    {"LevelInfo", [](DialogLoader& d) { d.Dialod_LevelInfo(); }, "LevelInfoDialog", "Dialog/LevelInfoDialog"},
    {"BowPattern", [](DialogLoader& d) { d.Dialod_BowPattern(); }, "BowPatternDialog", "Dialog/BowPatternDialog"},
    {"CoinSuccess", [](DialogLoader& d) { d.Dialod_coinRewardSuccess(); }, "coinSuccess", "Dialog/coinSuccess"},
};

void PrintTo(const MapOnly& c, std::ostream* os) { *os << c.label; }

class MapOnlyDialog : public Dialogs, public ::testing::WithParamInterface<MapOnly> {};

// Runs each opener with the flag down and then up. A version that set the flag would fail the
// first round, and one that cleared it would fail the second.
TEST_P(MapOnlyDialog, InALevelLogsOneLineAndLeavesTheFlag) {
    const MapOnly& c = GetParam();
    StartLevel();
    for (bool before : {false, true}) {
        lm->isAnyDialog = before;
        // The count is taken right before the call with no frame in between, so the one extra line
        // can come only from the opener.
        size_t lines = LogSince().size();
        c.open(*dl);
        EXPECT_EQ(lm->isAnyDialog, before);
        EXPECT_EQ(Find(c.name), nullptr);
        std::vector<std::string> log = LogSince();
        ASSERT_EQ(log.size(), lines + 1);
        EXPECT_NE(log.back().find(c.templatePath), std::string::npos) << log.back();
    }
    // The second round leaves the flag raised. It is lowered again to show that the level goes on
    // with its arrow still ready.
    lm->isAnyDialog = false;
    Step();
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow);
}

INSTANTIATE_TEST_SUITE_P(InALevel, MapOnlyDialog, ::testing::ValuesIn(kMapOnly),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Dialogs, LoadingDialogInALevelIsPlacedWithoutATween) {
    StartLevel();
    // The loading dialog is told its destination through this field, so it has to be set before
    // the opener is called.
    dl->SceneName = "1";
    dl->Dialog_Loading();
    Loadingbar* bar = FindObjectOfType<Loadingbar>();
    ASSERT_NE(bar, nullptr);
    GameObject* root = &bar->gameObject();
    EXPECT_EQ(root->transform().parent()->gameObject().name, "Canvas");
    EXPECT_EQ(root->GetComponent<engine::RectTransform>()->sizeDelta, glm::vec2(450, 200));
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(0, 0, -210));
    EXPECT_EQ(DialogLook::Panel(root)->transform().localScale(), glm::vec3(0.6f));
    EXPECT_FALSE(lm->isAnyDialog);
    // A Ref turns false once its object is destroyed, so the check after the step can tell a
    // vanished panel from one that is still there. A raw pointer could not.
    engine::Ref<GameObject> panel(DialogLook::Panel(root));
    Step();
    ASSERT_TRUE(panel) << "the level scene is still there";
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(0.6f)) << "no animation";
}

// ---- a level exit template that is missing, or that looks at the flag when it is created ------

// Remembers whether the bow was already blocked when its dialog was created.
struct FlagProbe : engine::Component {
    // Has three states: empty means the probe never woke, otherwise it holds the flag as seen at
    // that moment. It is static because the engine creates the component, and the test needs the
    // result without having to find the object.
    static std::optional<bool> seen;
    // Runs while the template is being instantiated, before the opener gets its new object back.
    // An opener that raised the flag only afterwards would be recorded as false.
    void Awake() override { seen = LevelManager::_instance && LevelManager::_instance->isAnyDialog; }
};
std::optional<bool> FlagProbe::seen;

// A copy of the game's resources in which the level exit template is changed (or gone).
class EditedLevelExit : public Dialogs {
protected:
    // Receives the path of the copied template, never the original. It runs after the copy is
    // complete and before the engine is pointed at the folder.
    virtual void Edit(const std::filesystem::path& file) = 0;
    void Configure(app::Options& options) override {
        // The base version is called first so that these tests keep its arcade mode.
        Dialogs::Configure(options);
        namespace fs = std::filesystem;
        // The process id and the test's name keep the folder apart from that of another test or of
        // a second test process running at the same time.
        root_ = fs::temp_directory_path() /
                ("qf-dialogs-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of a run that was cut short have to go first, because a recursive copy without
        // an overwrite option fails on files that already exist.
        fs::remove_all(root_);
        fs::copy(QF_RESOURCE_DIR, root_, fs::copy_options::recursive);
        Edit(root_ / "Dialog" / "LevelExit.json");
        // From here the engine reads the edited copy. The original resources stay untouched for
        // the other tests.
        options.engine.resourceDir = root_.string();
    }
    void TearDown() override {
        // The game is shut down before its resource folder is deleted, so nothing is still reading
        // from it.
        Dialogs::TearDown();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

class ProbedLevelExit : public EditedLevelExit {
protected:
    void Edit(const std::filesystem::path& file) override {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string json = text.str();
        // The root's component list starts with its rectangle transform.
        const std::string first = "\"components\": [";
        // find returns the first match, so the template has to list the root's components ahead of
        // those of its children. If the layout of the file changes, the assert stops the test
        // here, and the probe's has_value check later catches a probe that ended up elsewhere.
        size_t at = json.find(first);
        ASSERT_NE(at, std::string::npos);
        // The text becomes "components": [{"type": "FlagProbe"}, followed by the old first entry.
        // The trailing comma keeps the JSON valid because the list is not empty.
        json.insert(at + first.size(), "{\"type\": \"FlagProbe\"}, ");
        // The temporary stream truncates the file, writes it and closes it at the end of the
        // statement, so the whole text is on disk before the engine opens it.
        std::ofstream(file) << json;
    }
    void BeforeStartScene() override {
        // The type must be known before a template naming it is instantiated. The reset matters
        // because a static outlives a test, and an old value would pass for a fresh one.
        engine::ComponentRegistry::Register<FlagProbe>("FlagProbe");
        FlagProbe::seen.reset();
    }
};

TEST_F(ProbedLevelExit, TheBowIsBlockedBeforeTheDialogExists) {
    StartLevel();
    Back();
    ASSERT_NE(Find("LevelExit"), nullptr);
    // Checked before the value is read: an empty optional would mean that the template was edited
    // in the wrong place, not that the opener is wrong.
    ASSERT_TRUE(FlagProbe::seen.has_value()) << "the probe was not on the template's root";
    EXPECT_TRUE(*FlagProbe::seen);
}

class MissingLevelExit : public EditedLevelExit {
protected:
    void Edit(const std::filesystem::path& file) override { std::filesystem::remove(file); }
};

// The back key pauses the countdown and raises the flag for a dialog that then cannot be created.
// Both must be undone, since there is no dialog whose No button could do it. The test then checks
// the result from the player's side: time runs on and the bow can be drawn.
TEST_F(MissingLevelExit, TheBackKeyLeavesTheLevelPlayable) {
    StartLevel(LIMIT::time);
    StepSeconds(0.5f);
    ASSERT_TRUE(dl->IsInvoking("decreaseLimit"));
    Back();
    EXPECT_TRUE(HasLog("Dialog/LevelExit"));
    EXPECT_EQ(Find("LevelExit"), nullptr);
    EXPECT_FALSE(lm->isAnyDialog) << "the flag is as it was";
    EXPECT_TRUE(dl->IsInvoking("decreaseLimit")) << "the countdown the back key paused runs again";
    int limit = lm->Limit;
    // Slightly over two seconds, so at least one step of the once-a-second countdown falls inside,
    // wherever in its period the countdown was resumed.
    StepSeconds(2.05f);
    EXPECT_LT(lm->Limit, limit);
    Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
    EXPECT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1)) << "the bow aims";
    Release();
}

// ---- the level won dialog ----------------------------------------------------------------------

struct StarCase {
    const char* label;
    LIMIT mode;
    // Overrides the value loaded from the level file, so one level can stand for levels of
    // different sizes.
    int available;  // init_AvailableArrow (arrows or seconds)
    int target;     // init_targetArrow
    int used;       // usedArrow when the last hit landed
    int centre;     // centre hits
    int stars;
};

// Hitting the centre each time gives 3 stars, even past the arrow limit. Otherwise the arrows
// decide: 7 of 10 gives 2 stars and 10 of 10 gives 1. Five targets with five arrows still give 2
// for using them all, since fewer could not have won. Time mode has no arrows to use up, so its
// row with one centre hit gets 2.
const StarCase kStars[] = {
    {"EveryHitCentre", LIMIT::arcade, 9, 3, 9, 3, 3},
    {"TenArrowsWonWithTheSeventh", LIMIT::arcade, 10, 5, 7, 4, 2},
    {"TenArrowsWonWithTheTenth", LIMIT::arcade, 10, 5, 10, 4, 1},
    {"FiveArrowsWonWithTheFifth", LIMIT::arcade, 5, 5, 5, 2, 2},
    {"TimeModeCountsNoArrows", LIMIT::time, 50, 3, 0, 1, 2},
    {"ContinuePastTheLimit", LIMIT::arcade, 9, 3, 11, 2, 1},
    {"ContinuePastTheLimitAllCentre", LIMIT::arcade, 9, 3, 11, 3, 3},
};

void PrintTo(const StarCase& c, std::ostream* os) { *os << c.label; }

class StarRule : public Dialogs, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarRule, RatesStoresAndPays) {
    const StarCase& c = GetParam();
    StartLevel(c.mode);
    // A balance other than 0 shows that the reward is added and does not replace it: with 3 stars,
    // 7 + 16 = 23, while the dialog shows "+16".
    PlayerPrefs::SetInt(PrefKeys::gems, 7);
    lm->init_AvailableArrow = c.available;
    lm->init_targetArrow = c.target;
    lm->usedArrow = c.used;
    lm->centerThroughCount = c.centre;
    lm->targetArrow = 0;
    // The fraction shows that the score is rounded to the nearest whole number; cutting it off
    // would give "123".
    lm->Score = 123.6f;
    GameWin* win = Win();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(lm->starcount, c.stars);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::levelStar(1)), c.stars);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::currentlevel), 1);
    // The reward table starts at index 0 for one star, hence the minus one. Each row of the table
    // earns at least one star, so the index stays in range.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 7 + kLevel1Gems[c.stars - 1]);
    EXPECT_EQ(win->txtScore->text, "124");
    EXPECT_EQ(win->txtUsedArrow->text, std::to_string(c.used));
    auto* gems = Get<engine::Text>("txtGems");
    ASSERT_NE(gems, nullptr) << "the dialog shows no gems earned";
    EXPECT_EQ(gems->text, "+" + std::to_string(kLevel1Gems[c.stars - 1])) << "the gems the win paid";
}

INSTANTIATE_TEST_SUITE_P(Table, StarRule, ::testing::ValuesIn(kStars),
                         [](const auto& info) { return std::string(info.param.label); });

// The win is worse than the saved one, and the three stores behave differently: the stars stay at
// the better 3, the level is overwritten with the one just played (6 becomes 1), and the gems are
// paid for the one star, 20 + 5 = 25.
TEST_F(Dialogs, AReplayWithFewerStarsKeepsTheBestButStoresTheLevelAndPays) {
    StartLevel();
    PlayerPrefs::SetInt(PrefKeys::levelStar(1), 3);
    PlayerPrefs::SetInt(PrefKeys::currentlevel, 6);
    PlayerPrefs::SetInt(PrefKeys::gems, 20);
    lm->usedArrow = 9;  // every arrow, no centre hit: 1 star
    ASSERT_NE(Win(), nullptr);
    EXPECT_EQ(lm->starcount, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::levelStar(1)), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::currentlevel), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 20 + kLevel1Gems[0]);
}

// The level's records (best score, fewest arrows, fastest time) only improve, each on its own,
// per mode; the won dialog tells "New best!" when the win set one and shows the records, they
// outlive a restart of the game, and the map's level card shows them.
TEST_F(Dialogs, RecordsOnlyImproveAndShowOnTheWonDialogAndTheCard) {
    // One win and what should be on show after it. The records build up from row to row, so the
    // order of the table is part of the test.
    struct Attempt {
        const char* what;
        LIMIT mode;
        float score;
        int arrows;
        float seconds;
        bool newBest;
        const char* shown;  // the records afterwards
    };
    // Each row moves a different set of records. Row three is worse in score and time but needs 3
    // arrows instead of 4, so only that part changes. A fraction of a second counts as a whole
    // one: 30.2 s is shown as 00:31. The last row's 60 points are below arcade's 150 and still a
    // best, because time mode has records of its own.
    const Attempt attempts[] = {
        {"the first win sets all three", LIMIT::arcade, 120, 4, 30.2f, true, "Best: 120 points \u00B7 4 arrows \u00B7 00:31"},
        {"a worse win keeps them", LIMIT::arcade, 90, 6, 40, false, "Best: 120 points \u00B7 4 arrows \u00B7 00:31"},
        {"fewer arrows alone", LIMIT::arcade, 100, 3, 50, true, "Best: 120 points \u00B7 3 arrows \u00B7 00:31"},
        {"faster and a better score", LIMIT::arcade, 150, 5, 20, true, "Best: 150 points \u00B7 3 arrows \u00B7 00:20"},
        {"time mode keeps its own", LIMIT::time, 60, 7, 45, true, "Best: 60 points \u00B7 7 arrows \u00B7 00:45"},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        StartLevel(a.mode);
        lm->Score = a.score;
        lm->totalUsedArrowInLevel = a.arrows;
        lm->playSeconds = a.seconds;
        // With no targets left the play clock stands still, so the seconds set above do not grow
        // during the half second that Win runs.
        lm->targetArrow = 0;
        GameWin* win = Win();
        ASSERT_NE(win, nullptr);
        GameObject* badge = win->newBest;
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->activeSelf(), a.newBest);
        auto* line = Get<engine::Text>("txtRecord");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, a.shown);
    }
    // After a fresh start of the game (the store is the file's) the card on the map shows the
    // records of the mode in force.
    ASSERT_TRUE(Restart());
    ASSERT_TRUE(LoadScene("Map"));
    Step(2);
    // The restart has replaced the loader, so the test goes through the static instance here and
    // not through the fixture's dl pointer.
    ASSERT_NE(DialogLoader::_instance, nullptr);
    for (const auto& [mode, shown] : {std::pair{LIMIT::arcade, "Best: 150 points \u00B7 3 arrows \u00B7 00:20"},
                                      std::pair{LIMIT::time, "Best: 60 points \u00B7 7 arrows \u00B7 00:45"}}) {
        DialogLoader::_instance->mode = mode;
        // Level 2 was not won in this test, so its card must show the empty text and not the
        // records of level 1.
        for (const auto& [level, card] : {std::pair{1, shown}, std::pair{2, "Best: no win yet"}}) {
            MapManager::currentlevel = level;
            DialogLoader::_instance->Dialod_LevelInfo();
            StepSeconds(0.5f);
            auto* line = Get<engine::Text>("txtRecord");
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text, card) << "level " << level;
            // The card is closed and given time to go, so that the next round's lookup of
            // "txtRecord" finds the new card's label and not the old one.
            ASSERT_TRUE(Tap("Close"));
            StepSeconds(0.5f);
        }
    }
}

// The records' clock counts the play up to the winning hit, not a dialog's time and not the look
// at the last hit.
TEST_F(Dialogs, TheRecordClockStopsForDialogsAndAtTheWinningHit) {
    StartLevel();
    // Differences are compared because the clock may already have counted some play before the
    // first arrow lay ready.
    const float start = lm->playSeconds;
    StepSeconds(1.0f);
    // The tolerance of 0.05 s is three frames at 60 Hz.
    EXPECT_NEAR(lm->playSeconds - start, 1.0f, 0.05f);
    dl->Dialod_Setting();
    StepSeconds(1.0f);
    EXPECT_NEAR(lm->playSeconds - start, 1.0f, 0.05f) << "the settings dialog pauses it";
    // Lowering the flag by hand takes away the dialog's hold on the clock. What stops it from here
    // on can then only be the missing targets, and the exact comparison below does not allow even
    // one extra frame.
    lm->isAnyDialog = false;
    lm->targetArrow = 0;
    const float atWin = lm->playSeconds;
    StepSeconds(1.0f);
    EXPECT_EQ(lm->playSeconds, atWin);
}

// A saved best outside 0..3 (an edited or damaged store) counts as none: the win stores its own,
// which the map then accepts.
class WinOverOutOfRangeStars : public Dialogs, public ::testing::WithParamInterface<int> {};

// If the saved number were simply compared with the new one, a 7 would beat every real result and
// stay for good. The win of 1 star must replace it.
TEST_P(WinOverOutOfRangeStars, StoresTheWinsCount) {
    StartLevel();
    PlayerPrefs::SetInt(PrefKeys::levelStar(1), GetParam());
    lm->usedArrow = 9;  // every arrow, no centre hit: 1 star
    ASSERT_NE(Win(), nullptr);
    EXPECT_EQ(lm->starcount, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::levelStar(1)), 1);
}

// 4 is the first value past the valid range, and INT_MAX is the largest an int can hold.
INSTANTIATE_TEST_SUITE_P(Saved, WinOverOutOfRangeStars, ::testing::Values(4, 7, INT_MAX),
                         [](const auto& info) { return "Saved" + std::to_string(info.param); });

// A win's reward never wraps the balance round: a sum past the top of the int range stays at the
// top, so a gain never turns a balance negative.
struct WinGems {
    // The fields describe one sum: the balance before the win, what one star pays, and the balance
    // expected afterwards.
    const char* label;
    int before;
    int reward;  // of the one star earned
    int after;
};
void PrintTo(const WinGems& c, std::ostream* os) { *os << c.label; }

// The first two rows would overflow: 16 plus the largest int, and a purse 3 below the top that
// gets 16, which is 13 too many. Both must end exactly at the top. The third shows that a negative
// balance is added to normally: -5 + 16 = 11.
const WinGems kWinGems[] = {
    {"AHugeReward", 16, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    {"AFullPurse", std::numeric_limits<int>::max() - 3, 16, std::numeric_limits<int>::max()},
    {"ABalanceInDebt", -5, 16, 11},
};

class WinGemSum : public Dialogs, public ::testing::WithParamInterface<WinGems> {};

TEST_P(WinGemSum, StopsAtTheTopOfTheIntRange) {
    StartLevel();
    PlayerPrefs::SetInt(PrefKeys::gems, GetParam().before);
    // Only the first entry is filled because the win below earns one star. The assert on starcount
    // confirms that this entry was the one paid.
    lm->gem = {GetParam().reward, 0, 0};
    lm->usedArrow = 9;  // every arrow, no centre hit: 1 star
    ASSERT_NE(Win(), nullptr);
    ASSERT_EQ(lm->starcount, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), GetParam().after);
    // The stored balance and the one held in memory must agree, or the game would show a different
    // sum until the next load.
    EXPECT_EQ(GemController::Gems, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Sums, WinGemSum, ::testing::ValuesIn(kWinGems),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Dialogs, RestartReloadsTheLevelFreshAndTheNextWinPaysAgain) {
    // This test needs wind, since it compares the wind of two loads. Without it both speeds would
    // be the fixed 40.
    StartLevel(LIMIT::arcade, 1, /*wind=*/true);
    const float wind = lm->finalAirSpeed;
    // The counters are all given values other than 0, so that the checks after the reload can tell
    // a reset from a field nobody touched.
    lm->usedArrow = 4;  // 2 stars
    lm->Score = 90;
    lm->centerThroughCount = 1;
    lm->rightThroughCount = 3;
    lm->missThroughCount = 1;
    lm->totalUsedArrowInLevel = 4;
    ASSERT_NE(Win(), nullptr);
    ASSERT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), kLevel1Gems[1]);
    // Kept for comparing addresses only. The object behind it is destroyed by the reload, and a
    // different instance is the sign that the new level is up.
    LevelManager* old = lm;
    ASSERT_TRUE(Tap("Restart"));
    EXPECT_TRUE(HasLog("WIN Restart button : 1"));
    EXPECT_NE(FindObjectOfType<Loadingbar>(), nullptr) << "through the loading dialog";
    ASSERT_TRUE(RunUntil([old] { return LevelManager::_instance && LevelManager::_instance != old; }, 5));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "1");
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    // The old pointers refer to the level that is gone, so they are fetched again before any
    // counter is read.
    lm = LevelManager::_instance;
    bow = Bow::_instance;
    EXPECT_EQ(lm->usedArrow, 0);
    EXPECT_EQ(lm->totalUsedArrowInLevel, 0);
    EXPECT_EQ(lm->centerThroughCount, 0);
    EXPECT_EQ(lm->rightThroughCount, 0);
    EXPECT_EQ(lm->missThroughCount, 0);
    EXPECT_FLOAT_EQ(lm->Score, 0.0f);
    EXPECT_EQ(lm->starcount, 0);
    // 9 arrows and 3 hits come from the level's file again, not from the state the last win left
    // behind.
    EXPECT_EQ(lm->Limit, 9);
    EXPECT_EQ(lm->targetArrow, 3);
    EXPECT_FALSE(lm->isAnyDialog);
    EXPECT_NE(lm->finalAirSpeed, wind) << "a new wind is drawn";
    EXPECT_EQ(FindObjectOfType<GameWin>(), nullptr);
    // Won again the same way: paid again.
    lm->usedArrow = 4;
    ASSERT_NE(Win(), nullptr);
    // Two stars pay 10 each time, so the balance is 20: a level already won still pays in full.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 2 * kLevel1Gems[1]);
}

TEST_F(Dialogs, NextAfterTheLastLevelShowsUnderConstruction) {
    StartLevel(LIMIT::arcade, 35);
    // Compared later to show that the same level object is still in place, meaning that no scene
    // was loaded behind the dialog.
    LevelManager* level35 = lm;
    ASSERT_NE(Win(), nullptr);
    ASSERT_TRUE(Tap("Next"));
    EXPECT_NE(Find("UnderConstruction"), nullptr);
    // The level number has already moved on to 36, although there is no such level to load. The
    // log checks below confirm that nothing tried to read its file.
    EXPECT_EQ(MapManager::currentlevel, 36);
    StepSeconds(2);
    EXPECT_EQ(FindObjectOfType<GameWin>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Loadingbar>(), nullptr);
    EXPECT_EQ(LevelManager::_instance, level35) << "no scene change";
    EXPECT_FALSE(HasLog("Level/36"));
    EXPECT_FALSE(HasLog("WIN Next Button"));
    EXPECT_TRUE(lm->isAnyDialog) << "the under-construction dialog holds the bow";
    // Its close goes to the map through the loading dialog while it shrinks away.
    ASSERT_TRUE(Tap("close"));
    EXPECT_EQ(dl->SceneName, "Map");
    EXPECT_NE(FindObjectOfType<Loadingbar>(), nullptr);
}

// ---- the game over dialog ----------------------------------------------------------------------

struct LossCase {
    const char* label;
    LIMIT mode;
    const char* info;
    const char* reward;
    // One flag is enough for both buttons, because the test expects buyTime to be the opposite of
    // buyArrow.
    bool arrowControl;  // buyArrow shown (buyTime hidden), or the reverse
};

// The texts are compared character by character, including the space before the line break.
const LossCase kLosses[] = {
    {"Arcade", LIMIT::arcade, "No More Arrow Available", "Watch video \nand get 3 arrow", true},
    {"Time", LIMIT::time, "out of time", "Watch video \nand get 30 second", false},
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.label; }

class LossText : public Dialogs, public ::testing::WithParamInterface<LossCase> {};

// Each mode is lost in its own way, by the last arrow or by the clock, so the texts are checked
// after a real loss and not after a dialog opened by hand.
TEST_P(LossText, SaysWhyAndShowsTheGemControlOfTheMode) {
    const LossCase& c = GetParam();
    StartLevel(c.mode);
    GameOver* over = c.mode == LIMIT::arcade ? LoseByArrows() : LoseByTime();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(Bow::_gameStatus, GameStatus::gameOver);
    EXPECT_EQ(over->infoTxt->text, c.info);
    EXPECT_EQ(over->rewardTxt->text, c.reward);
    EXPECT_EQ(over->buyArrow->activeSelf(), c.arrowControl);
    EXPECT_EQ(over->buyTime->activeSelf(), !c.arrowControl);
    EXPECT_TRUE(lm->isAnyDialog);
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit"));
}

INSTANTIATE_TEST_SUITE_P(ByMode, LossText, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Dialogs, FiveGemsBuyThreeArrows) {
    StartLevel(LIMIT::arcade);
    ASSERT_NE(LoseByArrows(), nullptr);
    // Exactly the price, so a balance of 0 afterwards proves both that 5 is enough and that no
    // more than 5 is taken.
    PlayerPrefs::SetInt(PrefKeys::gems, 5);
    const float score = lm->Score;
    // Noted before the purchase: a continue adds arrows but must leave the progress and the
    // statistics of the level as they were.
    const int target = lm->targetArrow, used = lm->usedArrow, misses = lm->missThroughCount;
    ASSERT_TRUE(Tap("buyArrow"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 0);
    ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() == nullptr; }, 1));
    EXPECT_EQ(lm->Limit, 3);
    EXPECT_EQ(ArrowLabel(), "3");
    EXPECT_FALSE(lm->isAnyDialog);
    EXPECT_FALSE(lm->isGameOver);
    EXPECT_FLOAT_EQ(lm->Score, score);
    EXPECT_EQ(lm->targetArrow, target);
    EXPECT_EQ(lm->usedArrow, used);
    EXPECT_EQ(lm->missThroughCount, misses);
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit")) << "no countdown in arcade";
    ASSERT_TRUE(RunUntil([this] { return Bow::_gameStatus == GameStatus::GenratedArrow && bow->currentArrow; }, 1));
}

TEST_F(Dialogs, FiveGemsBuyThirtySecondsAndTheFirstGoesAtOnce) {
    StartLevel(LIMIT::time);
    ASSERT_NE(LoseByTime(), nullptr);
    PlayerPrefs::SetInt(PrefKeys::gems, 5);
    ASSERT_TRUE(Tap("buyTime"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 0);
    ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() == nullptr; }, 1));
    // The continue shows 00:30 and the countdown's first step, later in the same frame, 00:29.
    EXPECT_EQ(TimeLabel(), "00:29");
    // 30 seconds are bought and the restarted countdown takes its first one immediately, leaving
    // 29. A full second later 28 are left.
    EXPECT_EQ(lm->Limit, 29);
    EXPECT_TRUE(dl->IsInvoking("decreaseLimit"));
    StepSeconds(1);
    EXPECT_EQ(TimeLabel(), "00:28");
    EXPECT_FALSE(lm->isAnyDialog);
}

// The back key during a continue's closing opens the exit dialog over the level about to resume:
// the exit dialog then holds the bow and the countdown until the player answers it.
TEST_F(Dialogs, AContinueClosingUnderTheExitDialogLeavesTheLevelHeldUntilItsNo) {
    StartLevel(LIMIT::time);
    ASSERT_NE(LoseByTime(), nullptr);
    PlayerPrefs::SetInt(PrefKeys::gems, 5);
    ASSERT_TRUE(Tap("buyTime"));
    // Short enough that the game over panel is still shrinking. The back key has to arrive in this
    // gap to produce the overlap being tested.
    StepSeconds(0.1f);
    ASSERT_NE(FindObjectOfType<GameOver>(), nullptr) << "still closing";
    Back();
    ASSERT_NE(Find("LevelExit"), nullptr);
    ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() == nullptr; }, 1));
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow) << "the continue was granted";
    EXPECT_TRUE(lm->isAnyDialog) << "the exit dialog still holds the bow";
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit")) << "and the countdown";
    StepSeconds(3);
    // Still the full 30: the immediate first step has not happened either, because the countdown
    // was not started while the exit dialog is open.
    EXPECT_EQ(lm->Limit, 30) << "the paid seconds wait for the player";
    ASSERT_TRUE(Tap("No"));
    EXPECT_EQ(Find("LevelExit"), nullptr);
    EXPECT_FALSE(lm->isAnyDialog);
    EXPECT_TRUE(dl->IsInvoking("decreaseLimit"));
    EXPECT_EQ(lm->Limit, 29) << "the first second goes at once";
}

// Walks through a purchase that is one gem short: the game over dialog closes, the gem dialog
// takes its place, and its No leads back to a new game over dialog. The level stays lost and the
// balance stays at 4 throughout.
TEST_F(Dialogs, FourGemsSendThePlayerToTheGemDialogAndItsNoBack) {
    StartLevel(LIMIT::arcade);
    GameOver* first = LoseByArrows();
    ASSERT_NE(first, nullptr);
    // Taken before the tap, because the dialog is destroyed along the way and the raw pointer
    // could not be asked about that.
    engine::Ref<GameObject> firstRef(&first->gameObject());
    PlayerPrefs::SetInt(PrefKeys::gems, 4);
    ASSERT_TRUE(Tap("buyArrow"));
    EXPECT_TRUE(lm->isGameOver);
    StepSeconds(0.35f);
    EXPECT_NE(Find("GemNotEnughDialog"), nullptr);
    StepSeconds(0.6f);
    EXPECT_FALSE(firstRef) << "the game over dialog made way";
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 4);
    EXPECT_EQ(lm->Limit, 0);
    ASSERT_TRUE(Tap("No"));
    GameOver* second = FindObjectOfType<GameOver>();
    ASSERT_NE(second, nullptr) << "a new game over dialog";
    EXPECT_TRUE(lm->isAnyDialog);
    StepSeconds(0.5f);
    EXPECT_EQ(Find("GemNotEnughDialog"), nullptr);
    EXPECT_EQ(Bow::_gameStatus, GameStatus::gameOver) << "still lost, waiting for a give-up or a continue";
    EXPECT_EQ(second->infoTxt->text, "No More Arrow Available");
}

TEST_F(Dialogs, EveryContinueResetsTheCameraAndGivesAFreshArrow) {
    StartLevel(LIMIT::arcade);
    // Enough for exactly two continues at 5 gems each; the balance goes from 10 to 5 to 0.
    PlayerPrefs::SetInt(PrefKeys::gems, 10);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("continue " + std::to_string(round));
        ASSERT_NE(LoseByArrows(), nullptr);
        ASSERT_EQ(Find("arrow"), nullptr) << "the missed arrow is gone";
        // The camera is somewhere else when the player continues.
        bow->mainCam->transform().SetPosition(bow->init_CameraPos + glm::vec3(0.5f, 0.3f, 2));
        // Moved and turned on purpose. If the camera were left at its start, the checks below
        // would pass even if the continue reset nothing.
        bow->mainCam->transform().SetEulerAngles(glm::vec3(10, 5, 0));
        ASSERT_TRUE(Tap("buyArrow"));
        ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() == nullptr; }, 1));
        EXPECT_EQ(bow->mainCam->transform().position(), bow->init_CameraPos);
        // glm::quat takes w first, so this is the identity: no rotation at all.
        EXPECT_EQ(bow->mainCam->transform().localRotation(), glm::quat(1, 0, 0, 0));
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 1));
        GameObject* fresh = Find("arrow");
        ASSERT_NE(fresh, nullptr) << "a fresh arrow";
        EXPECT_EQ(fresh, bow->currentArrow);
        EXPECT_EQ(fresh->transform().parent(), &bow->transform()) << "it lies on the bow";
        EXPECT_EQ(lm->Limit, 3);
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 10 - 5 * round);
        // And the arrow can be shot.
        ShootIntoTheGround();
        // The shot takes one of the three bought arrows. The next round then sets the limit to 1
        // itself, so what is left over here does not affect it.
        EXPECT_EQ(lm->Limit, 2);
    }
}

TEST_F(Dialogs, TheVideoContinueWithoutNetworkOpensTheNetworkDialog) {
    StartLevel(LIMIT::arcade);
    GameOver* over = LoseByArrows();
    ASSERT_NE(over, nullptr);
    PlayerPrefs::SetInt(PrefKeys::gems, 3);
    ASSERT_TRUE(Tap("Reward"));
    EXPECT_NE(Find("network"), nullptr);
    StepSeconds(1);
    // The same object as before, so the dialog was neither closed nor rebuilt, and the player can
    // still choose another way to continue.
    EXPECT_EQ(FindObjectOfType<GameOver>(), over) << "the game over dialog stays";
    EXPECT_EQ(lm->Limit, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 3);
    EXPECT_EQ(Bow::_gameStatus, GameStatus::gameOver);
}

// ---- the level exit dialog ---------------------------------------------------------------------

TEST_F(Dialogs, LevelExitYesLeavesThroughTheLoadingDialogAndStoresNothing) {
    StartLevel(LIMIT::time);
    // The saved values differ from what a win would store. Three stars on level 1 would leave 3
    // stars, 28 gems and level 1, so any part of a win that slipped through would show up below.
    PlayerPrefs::SetInt(PrefKeys::levelStar(1), 2);
    PlayerPrefs::SetInt(PrefKeys::gems, 12);
    PlayerPrefs::SetInt(PrefKeys::currentlevel, 4);
    lm->usedArrow = 3;
    lm->centerThroughCount = 3;  // a win now would be worth 3 stars: nothing of it is kept
    Back();
    ASSERT_NE(Find("LevelExit"), nullptr);
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit"));
    StepSeconds(0.5f);
    ASSERT_TRUE(Tap("yes"));
    EXPECT_EQ(dl->SceneName, "Map");
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit")) << "the countdown stays stopped";
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Map"; }, 5));
    EXPECT_EQ(LevelManager::_instance, nullptr) << "the level is gone";
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::levelStar(1)), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::gems), 12);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::currentlevel), 4);
}

TEST_F(Dialogs, LevelExitNoInTimeModeRestartsTheCountdownAndTakesASecond) {
    StartLevel(LIMIT::time);
    Back();
    ASSERT_NE(Find("LevelExit"), nullptr);
    // Read after the dialog has opened, so a countdown step that fell before the back key cannot
    // upset the comparison.
    const int paused = lm->Limit;
    // Long enough for two steps of a countdown that was still running.
    StepSeconds(2.5f);
    EXPECT_EQ(lm->Limit, paused) << "paused while the dialog is open";
    EXPECT_TRUE(lm->isAnyDialog);
    ASSERT_TRUE(Tap("No"));
    EXPECT_EQ(lm->Limit, paused - 1) << "the first second goes at once";
    EXPECT_EQ(TimeLabel(), DialogLoader::timeString(paused - 1));
    EXPECT_EQ(Find("LevelExit"), nullptr) << "gone at once, no closing tween";
    EXPECT_FALSE(lm->isAnyDialog);
    EXPECT_TRUE(dl->IsInvoking("decreaseLimit"));
}

TEST_F(Dialogs, LevelExitNoInArcadeRestartsNothing) {
    StartLevel(LIMIT::arcade);
    Back();
    StepSeconds(0.5f);
    ASSERT_TRUE(Tap("No"));
    EXPECT_EQ(Find("LevelExit"), nullptr);
    EXPECT_FALSE(lm->isAnyDialog);
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit"));
    StepSeconds(2);
    // Two seconds pass after the No. In arcade the limit counts arrows, so a countdown started by
    // mistake would eat into the 9.
    EXPECT_EQ(lm->Limit, 9);
    EXPECT_EQ(ArrowLabel(), "9");
}

// Over a level won or lost the exit dialog's No gives back nothing it did not take: no countdown
// starts again (at 0 it would lose the level anew) and the end dialog keeps holding the bow.
struct EndedLevel {
    const char* label;
    // Chooses how the test ends the level: a win with time left on the clock, or a loss with the
    // clock at 0.
    bool won;
};
const EndedLevel kEndedLevels[] = {{"Won", true}, {"Lost", false}};

void PrintTo(const EndedLevel& c, std::ostream* os) { *os << c.label; }

class ExitOverAnEndedLevel : public Dialogs, public ::testing::WithParamInterface<EndedLevel> {};

// The exit dialog's No normally lowers the flag and restarts the countdown. Over an ended level it
// must do neither, because the end dialog beneath still needs the flag.
TEST_P(ExitOverAnEndedLevel, NoRestartsNothingAndTheEndDialogKeepsTheBow) {
    StartLevel(LIMIT::time);
    if (GetParam().won) {
        dl->startTimer(false);  // as the winning arrow stops it
        ASSERT_NE(Win(), nullptr);
    } else {
        ASSERT_NE(LoseByTime(), nullptr);
    }
    // Recorded after the end of the level and before the back key, so one set of checks serves
    // both the won and the lost case.
    const GameStatus ended = Bow::_gameStatus;
    const int left = lm->Limit;
    Back();
    ASSERT_NE(Find("LevelExit"), nullptr);
    StepSeconds(0.5f);
    ASSERT_TRUE(Tap("No"));
    EXPECT_EQ(Find("LevelExit"), nullptr);
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit"));
    EXPECT_TRUE(lm->isAnyDialog) << "the end dialog still holds the bow";
    StepSeconds(3);
    EXPECT_EQ(lm->Limit, left);
    EXPECT_EQ(Bow::_gameStatus, ended);
}

INSTANTIATE_TEST_SUITE_P(ByEnd, ExitOverAnEndedLevel, ::testing::ValuesIn(kEndedLevels),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Dialogs, TheBackKeyTwiceOpensOneExitDialog) {
    StartLevel(LIMIT::arcade);
    Back();
    Back();
    StepSeconds(0.5f);
    int exits = 0;
    // The component is filtered by object name, so another dialog that carries it is not counted.
    // The comparison adds 1 or 0.
    for (ExitleveDialog* d : GameObject::FindObjectsOfType<ExitleveDialog>()) exits += d->gameObject().name == "LevelExit";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(CountLog("Status : GenratedArrow"), 2u);
}

// ---- the level info card -----------------------------------------------------------------------

struct CardCase {
    const char* label;
    LIMIT mode;
    const char* limitLabel;
    const char* limitValue;
};

// Both rows belong to the same line "totalarrow 10/90": arcade takes the first number as arrows,
// and time mode takes the second as seconds, so 90 becomes 01:30.
const CardCase kCards[] = {
    {"Arcade", LIMIT::arcade, "Arrow", "10"},
    {"Time", LIMIT::time, "Time", "01:30"},
};

void PrintTo(const CardCase& c, std::ostream* os) { *os << c.label; }

class LevelInfoCard : public Dialogs, public ::testing::WithParamInterface<CardCase> {};

TEST_P(LevelInfoCard, ShowsTheLimitOfTheModeAndTheTarget) {
    const CardCase& c = GetParam();
    StartLevel(c.mode);
    // Instantiated directly because the loader's own opener creates no card inside a level.
    GameObject* card = engine::Instantiate("Dialog/LevelInfoDialog", &Find("Canvas")->transform());
    ASSERT_NE(card, nullptr);
    // The card fills its labels in its start, which needs a frame. Without this step, level 1's
    // values could overwrite the text fed in below.
    Step();  // its start reads level 1's own file
    auto* info = card->GetComponent<LevelInfoDialog>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->levelnumber->text, "1");
    EXPECT_EQ(info->target->text, "3");
    // The sample also has a comment line, Windows line ends and a setting the card has no label
    // for. None of them may disturb the two values shown.
    info->ProcessGameDataFromString("# Level 1\r\ntotalarrow 10/90\r\ntargetarrow 5\r\nmousespeed 0.020\r\n");
    EXPECT_EQ(info->ArrowLimitLabel->text, c.limitLabel);
    EXPECT_EQ(info->ArrowLimitvalue->text, c.limitValue);
    EXPECT_EQ(info->target->text, "5");
}

// A file the level would refuse shows nothing on the card: the level cannot start with what the
// card would promise.
TEST_P(LevelInfoCard, AFileTheLevelRefusesShowsNoValues) {
    const CardCase& c = GetParam();
    StartLevel(c.mode);
    GameObject* card = engine::Instantiate("Dialog/LevelInfoDialog", &Find("Canvas")->transform());
    ASSERT_NE(card, nullptr);
    Step();
    auto* info = card->GetComponent<LevelInfoDialog>();
    ASSERT_NE(info, nullptr);
    // A good text goes first, so that there are known values on the card for the refused one to
    // leave alone.
    info->ProcessGameDataFromString("totalarrow 10/90\ntargetarrow 5\n");
    // The first line is valid by itself and only the second is out of range. The card must still
    // keep 10 or 01:30 and not show 12 or 01:35, so a text has to be checked as a whole before any
    // label changes.
    info->ProcessGameDataFromString("totalarrow 12/95\ntargetarrow 0\n");
    EXPECT_EQ(info->ArrowLimitLabel->text, c.limitLabel);
    EXPECT_EQ(info->ArrowLimitvalue->text, c.limitValue) << "the limit of the good file stays";
    EXPECT_EQ(info->target->text, "5");
    // The message must name the file, the line, the setting and the allowed range, so that a
    // mistake in a level file can be found from the log.
    EXPECT_TRUE(HasLog("Level file Level/1.txt, line 2: \"targetarrow\" value \"0\" is outside 1 to 100"));
}

INSTANTIATE_TEST_SUITE_P(ByMode, LevelInfoCard, ::testing::ValuesIn(kCards),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
