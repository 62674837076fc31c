// Playing level 1 headless at a fixed 60 Hz: the start, the aim rule, the shot, hits, misses,
// the end of the attempt, the countdown and the back key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "dialogs/DialogLoader.h"
#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/LevelManager.h"
#include "gameplay/SafeRings.h"
#include "gameplay/bollet.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;

class LevelPlay : public qf::SceneFixture {
protected:
    // Which limit kind the run starts with.
    virtual const char* Mode() const { return "arcade"; }
    void Configure(app::Options& options) override { options.mode = Mode(); }

    // Loads level 1 without wind and runs it until the first arrow lies on the bow.
    void StartLevel(bool wind = false) {
        MapManager::currentlevel = 1;
        ASSERT_TRUE(LoadScene("1"));
        if (!wind) {
            auto* lm = FindObjectOfType<LevelManager>();
            ASSERT_NE(lm, nullptr);
            lm->speedVal_Min = lm->speedVal_Max = 40;  // 50 km/h or less is no wind
        }
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                         Bow::_instance->currentArrow; }, 2));
        bow = Bow::_instance;
        lm = LevelManager::_instance;
    }
    glm::vec2 Centre() { return {engine().screenWidth / 2.0f, engine().screenHeight / 2.0f}; }
    // Press on the range and wait until the arrow is drawn.
    void Raise() {
        Press(Centre().x, Centre().y);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    }
    // Turns the camera so that the reticle shows the point; the aim then holds still while the
    // shot goes.
    void AimAt(glm::vec3 point) {
        qf::AimReticleAt(*bow, point);
    }
    glm::vec3 RingCentre(const char* name) { return Find(name)->transform().position(); }
    // Shoots by lifting the finger (the aim must have been raised).
    void Shoot() {
        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    }

    Bow* bow = nullptr;
    LevelManager* lm = nullptr;
};

class TimeLevelPlay : public LevelPlay {
protected:
    const char* Mode() const override { return "time"; }
};

TEST_F(LevelPlay, StartShowsTheLimitAndTargetAndHandsOverTheFirstArrow) {
    StartLevel();
    EXPECT_EQ(lm->Limit, 9);
    EXPECT_EQ(lm->targetArrow, 3);
    EXPECT_EQ(GamePlayUIData::_instance->txtLeftArrow->text, "9");
    EXPECT_EQ(GamePlayUIData::_instance->txtTargetPoint->text, "3");
    EXPECT_FALSE(GamePlayUIData::_instance->timePanel->activeSelf()) << "arcade shows the arrow panel";
    EXPECT_FALSE(lm->isAnyDialog);
    EXPECT_FALSE(GamePlayUIData::_instance->windBoard->activeSelf()) << "40 km/h is no wind";
    EXPECT_EQ(bow->curveVal, glm::vec2(0)) << "no wind, no drift";
    EXPECT_TRUE(HasLog("Instance get success"));
}

TEST_F(LevelPlay, DuringTheBannerAPressDoesNotRaiseTheArrow) {
    MapManager::currentlevel = 1;
    ASSERT_TRUE(LoadScene("1"));
    ASSERT_TRUE(RunUntil([] { return LevelManager::_instance && LevelManager::_instance->isAnyDialog; }, 2));
    Press(Centre().x, Centre().y);
    EXPECT_NE(Bow::_gameStatus, GameStatus::BowGetUp);
    Release();
}

TEST_F(LevelPlay, AimTurnsOnlyFromTheSixthFrameAndKeepsTurning) {
    StartLevel();
    Raise();
    EXPECT_EQ(bow->cam_X_Rot, 0.0f);
    // Rightward and upward movement each frame: the first five frames count, nothing turns.
    for (int i = 0; i < 5; ++i) Move(4, 4, 1);
    EXPECT_EQ(bow->x_Positive, 5);
    EXPECT_FLOAT_EQ(bow->cam_X_Rot, 0.0f);
    float pitchBefore = bow->cam_Pitch_Rot;
    EXPECT_GT(pitchBefore, 0.0f) << "fewer than five upward frames: the aim sinks";
    Move(4, 4, 1);
    EXPECT_GT(bow->cam_X_Rot, 0.0f) << "the sixth frame turns";
    float speed6 = bow->speedX_positive;
    // The finger rests: the turn goes on and the speed keeps its value.
    float yaw = bow->cam_X_Rot;
    Step(3);
    EXPECT_GT(bow->cam_X_Rot, yaw);
    EXPECT_FLOAT_EQ(bow->speedX_positive, speed6);
    // Exactly five upward frames would hold; six and more rise.
    EXPECT_GT(bow->y_Positive, 5);
    float pitch = bow->cam_Pitch_Rot;
    Step();
    EXPECT_LT(bow->cam_Pitch_Rot, pitch);
    // Six frames to the left reset the right speed and start turning left.
    for (int i = 0; i < 6; ++i) Move(-4, 0, 1);
    EXPECT_FLOAT_EQ(bow->speedX_positive, 0.5f);
    EXPECT_EQ(bow->x_Positive, 0);
    yaw = bow->cam_X_Rot;
    Step();
    EXPECT_LT(bow->cam_X_Rot, yaw);
    // The camera follows the aim angles.
    glm::vec3 e = bow->mainCam->transform().eulerAngles();
    float pitchDeg = e.x > 180 ? e.x - 360 : e.x;
    EXPECT_NEAR(pitchDeg, bow->cam_Pitch_Rot, 1e-3);
}

TEST_F(LevelPlay, AimStopsWithinOneStepPastItsLimit) {
    StartLevel();
    Raise();
    for (int i = 0; i < 6; ++i) Move(6, 0, 1);
    Step(600);  // keeps turning right until the limit
    const float L0 = float(lm->lookingEndPoint[0]);
    const float step = bow->speedX_positive * lm->autoSpeed;
    EXPECT_GE(bow->cam_X_Rot, L0);
    EXPECT_LE(bow->cam_X_Rot, L0 + step + 1e-4f);
    EXPECT_LE(bow->cam_Pitch_Rot, float(lm->lookingEndPoint[2]) + bow->speedY_negative * lm->autoSpeed + 1e-4f);
    EXPECT_GE(bow->cam_Pitch_Rot, float(lm->lookingEndPoint[2]));
}

TEST_F(LevelPlay, ReleaseDuringTheRaisePutsTheArrowBack) {
    StartLevel();
    glm::vec3 rest = bow->currentArrow->transform().localPosition();
    Press(Centre().x, Centre().y);
    EXPECT_EQ(Bow::_gameStatus, GameStatus::BowGetUp);
    Step(5);  // 0.1 s of the 0.3 s raise
    Release();
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow);
    EXPECT_EQ(lm->Limit, 9);
    EXPECT_EQ(lm->totalUsedArrowInLevel, 0);
    EXPECT_FALSE(bow->IsInvoking("autoShoot"));
    Step(30);
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow) << "the killed raise never completes";
    EXPECT_NEAR(glm::distance(bow->currentArrow->transform().localPosition(), rest), 0.0f, 1e-6);
    // Pressing again raises it again with a fresh count.
    Raise();
    EXPECT_EQ(bow->autoShootCountDown, 15);
}

TEST_F(LevelPlay, AutoShootComesWithTheFifteenthCallWithTheBarNearlyEmpty) {
    StartLevel();
    Raise();
    const double raisedAt = engine::Time::time();
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus != GameStatus::AdjustArrow; }, 16));
    EXPECT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    EXPECT_NEAR(engine::Time::time() - raisedAt, 14.0, 0.05);
    EXPECT_LT(GamePlayUIData::_instance->autoShootProgressbar->fillAmount, 0.05f);
    EXPECT_EQ(lm->Limit, 8) << "an automatic shot uses an arrow too";
}

TEST_F(LevelPlay, CentreHitScoresWithBonusAndTheReticlePredictsIt) {
    StartLevel();
    Raise();
    glm::vec3 centre = RingCentre("yello");
    AimAt(centre);
    glm::vec3 predicted = bow->laserEndPos;
    Shoot();

    EXPECT_EQ(lm->Limit, 8);
    EXPECT_EQ(lm->usedArrow, 1);
    EXPECT_EQ(GamePlayUIData::_instance->txtLeftArrow->text, "8");
    ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 2));
    EXPECT_FLOAT_EQ(lm->Score, 100.0f) << "50 points and the 50 bonus";
    EXPECT_EQ(lm->centerThroughCount, 1);
    EXPECT_EQ(lm->targetArrow, 2);
    EXPECT_EQ(GamePlayUIData::_instance->txtTargetPoint->text, "2");
    GameObject* popUp = Find("se");
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->text, "+50");
    EXPECT_TRUE(RunUntil([this] { return Find("bonusScore") != nullptr; }, 0.5)) << "the centre badge follows the points";
    // The arrow stopped where it touched: within 10 cm of what the reticle showed.
    GameObject* stuck = Find("arrow");
    ASSERT_NE(stuck, nullptr);
    glm::vec3 tip = stuck->transform().position() + stuck->transform().up() * 0.4f;
    EXPECT_LT(glm::length(glm::vec2(tip - predicted)), 0.10f);
    EXPECT_EQ(stuck->GetComponent<engine::Rigidbody>(), nullptr) << "the arrow's body is gone";
    // The next arrow comes after the 1.5 s look and the 0.5 s return.
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 2.5));
    EXPECT_NE(bow->currentArrow, stuck);
}

TEST_F(LevelPlay, FirstRingOfAStepCounts) {
    StartLevel();
    Raise();
    Shoot();
    auto* arrow = bow->currentArrow->GetComponent<bollet>();
    ASSERT_NE(arrow, nullptr);
    // Red reported first, then yello in the same step: only the red counts.
    arrow->OnTriggerEnter(*Find("red")->GetComponent<engine::CylinderCollider>());
    arrow->OnTriggerEnter(*Find("yello")->GetComponent<engine::CylinderCollider>());
    Step();
    EXPECT_FLOAT_EQ(lm->Score, 40.0f);
    EXPECT_EQ(lm->centerThroughCount, 0);
    EXPECT_EQ(lm->rightThroughCount, 1);
}

// A store that selects no pattern (edited, or never through the first launch) still shows a bow:
// pattern 1's, and the arrow wears pattern 1 too.
TEST_F(LevelPlay, WithNoPatternSelectedTheBowWearsPatternOne) {
    engine::PlayerPrefs::SetInt(PrefKeys::ApplicationsLaunched, 1);  // no first-launch set-up
    for (int n = 1; n <= 5; ++n) engine::PlayerPrefs::SetInt(PrefKeys::selectedpattern(n), 0);
    StartLevel();
    ASSERT_GE(bow->bowPattern.size(), 5u);
    for (int k = 1; k <= 5; ++k) {
        ASSERT_NE(bow->bowPattern[size_t(k - 1)], nullptr);
        EXPECT_EQ(bow->bowPattern[size_t(k - 1)]->activeSelf(), k == 1) << "bow pattern " << k;
    }
    auto* arrow = bow->currentArrow->GetComponent<bollet>();
    ASSERT_NE(arrow, nullptr);
    ASSERT_GE(arrow->arrowPattern.size(), 5u);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(arrow->arrowPattern[size_t(k - 1)]->activeSelf(), k == 1) << "arrow pattern " << k;
}

// The centre ring sounds brighter than the others: each ring's hit plays its own clip once.
TEST_F(LevelPlay, TheCentreHitHasItsOwnSound) {
    struct Ring {
        const char* name;
        const char* heard;
        const char* notHeard;
    };
    for (const Ring ring : {Ring{"yello", "bullseye", "rightShoot"}, Ring{"red", "rightShoot", "bullseye"}}) {
        SCOPED_TRACE(ring.name);
        StartLevel();
        const auto& sounds = *engine::AudioSystem::Current()->nullBackend();
        Raise();
        Shoot();
        const int heard = sounds.CountStarted(ring.heard), notHeard = sounds.CountStarted(ring.notHeard);
        bow->currentArrow->GetComponent<bollet>()->OnTriggerEnter(
            *Find(ring.name)->GetComponent<engine::CylinderCollider>());
        Step();
        EXPECT_EQ(sounds.CountStarted(ring.heard), heard + 1);
        EXPECT_EQ(sounds.CountStarted(ring.notHeard), notHeard);
    }
}

TEST_F(LevelPlay, LastRequiredHitWinsEvenWithNoArrowLeft) {
    StartLevel();
    lm->targetArrow = 1;
    lm->Limit = 1;
    Raise();
    AimAt(RingCentre("blue") + glm::vec3(0.37f, 0, 0));
    Shoot();
    EXPECT_EQ(lm->Limit, 0);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::gameWin; }, 3));
    EXPECT_EQ(lm->targetArrow, 0);
    EXPECT_NE(FindObjectOfType<GameWin>(), nullptr);
}

TEST_F(LevelPlay, MissWithNoArrowLeftEndsAfterTheMissSequence) {
    StartLevel();
    lm->Limit = 1;
    Raise();
    AimAt(RingCentre("yello") + glm::vec3(0, -1.95f, -4));  // into the ground in front of the target
    Shoot();
    ASSERT_TRUE(RunUntil([this] { return lm->missThroughCount == 1; }, 2));
    const double missAt = engine::Time::time();
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::gameOver; }, 3));
    EXPECT_NEAR(engine::Time::time() - missAt, 0.7 + 0.1 + 0.55, 2.5 / 60);
    EXPECT_NE(FindObjectOfType<GameOver>(), nullptr);
    EXPECT_EQ(Find("arrow"), nullptr) << "a missed arrow is destroyed";
}

TEST_F(LevelPlay, MissWithArrowsLeftBringsTheNextArrow) {
    StartLevel();
    Raise();
    AimAt(RingCentre("yello") + glm::vec3(0, -1.95f, -4));
    Shoot();
    ASSERT_TRUE(RunUntil([this] { return lm->missThroughCount == 1; }, 2));
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 2));
    EXPECT_EQ(lm->Limit, 8);
    EXPECT_EQ(lm->targetArrow, 3);
    EXPECT_FLOAT_EQ(lm->Score, 0.0f);
}

TEST_F(LevelPlay, BackKeyFollowsThePlayState) {
    StartLevel();
    // Aiming: ignored.
    Raise();
    Back();
    EXPECT_TRUE(HasLog("Status : AdjustArrow"));
    EXPECT_FALSE(lm->isAnyDialog);
    Release();
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 4));
    // An arrow ready: the exit dialog's opener runs (it blocks the bow at once).
    Back();
    EXPECT_TRUE(HasLog("Status : GenratedArrow"));
    EXPECT_TRUE(lm->isAnyDialog);
    Press(Centre().x, Centre().y);
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow) << "no aim while a dialog is open";
}

TEST_F(TimeLevelPlay, CountdownRunsAndEndsTheLevelWhenNoArrowFlies) {
    StartLevel();
    EXPECT_TRUE(GamePlayUIData::_instance->timePanel->activeSelf());
    auto* label = GamePlayUIData::_instance->timePanel->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(label->text, DialogLoader::timeString(lm->Limit));
    // A shot in time mode uses no time and no arrow count.
    int before = lm->Limit;
    Raise();
    Shoot();
    EXPECT_EQ(lm->usedArrow, 0);
    EXPECT_EQ(lm->totalUsedArrowInLevel, 1);
    EXPECT_LE(lm->Limit, before);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 4));
    // Two seconds left and an arrow on the bow: time runs out, the arrow and its reticle go.
    lm->Limit = 2;
    GameObject* waiting = bow->currentArrow;
    engine::Ref<GameObject> waitingRef(waiting);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::gameOver; }, 3));
    EXPECT_EQ(lm->Limit, 0);
    EXPECT_TRUE(HasLog("Time is up"));
    Step();
    EXPECT_FALSE(waitingRef) << "the waiting arrow is destroyed";
    EXPECT_FALSE(DialogLoader::_instance->IsInvoking("decreaseLimit"));
}

TEST_F(TimeLevelPlay, TimeRunningOutWhileAnArrowFliesLetsTheArrowDecide) {
    StartLevel();
    Raise();
    AimAt(RingCentre("blue") + glm::vec3(0.37f, 0, 0));
    lm->Limit = 1;
    lm->targetArrow = 1;
    Shoot();
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::gameWin || Bow::_gameStatus == GameStatus::gameOver; }, 4));
    EXPECT_EQ(Bow::_gameStatus, GameStatus::gameWin) << "the hit that completes the target still wins";
    EXPECT_FALSE(HasLog("Time is up"));
}

TEST_F(TimeLevelPlay, TheFileGivesSecondsInTimeMode) {
    StartLevel();
    EXPECT_EQ(lm->init_AvailableArrow, 50);
}

}  // namespace

namespace {

TEST_F(LevelPlay, WindBoardShowsTheSpeedAndOneDirection) {
    MapManager::currentlevel = 1;
    ASSERT_TRUE(LoadScene("1"));
    auto* lm = FindObjectOfType<LevelManager>();
    lm->speedVal_Min = lm->speedVal_Max = 120.9f;  // band 8
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    GamePlayUIData* hud = GamePlayUIData::_instance;
    EXPECT_TRUE(hud->windBoard->activeSelf());
    EXPECT_EQ(hud->txtwindInfo->text, "120km/h");
    int shown = 0;
    for (GameObject* w : hud->wind_particles) shown += w->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(hud->wind_particles[size_t(Bow::_instance->airmode)]->activeSelf());
    EXPECT_TRUE(lm->airHandler->activeSelf());
    // A fresh store selects pattern 1 (step 0.3): band 8 drifts 8 steps of the direction.
    const float sx[7] = {1, 1, 1, 0, -1, -1, -1};
    const float sy[7] = {1, 0, -1, -1, -1, 0, 1};
    int d = int(Bow::_instance->airmode);
    EXPECT_NEAR(Bow::_instance->curveVal.x, 8 * 0.3f * sx[d], 1e-4);
    EXPECT_NEAR(Bow::_instance->curveVal.y, 5.6f + 8 * 0.3f * sy[d], 1e-4);
}

TEST_F(LevelPlay, WithoutADialogManagerTheArcadeLimitIsUsedAndNoArrowComes) {
    MapManager::currentlevel = 1;
    ASSERT_TRUE(LoadScene("1"));
    engine::Destroy(Find("DialogLoader"));
    ASSERT_TRUE(RunUntil([] { return LevelManager::_instance != nullptr; }, 1));
    StepSeconds(4);
    EXPECT_EQ(LevelManager::_instance->Limit, 9) << "the arrow count of the file";
    EXPECT_EQ(Bow::_gameStatus, GameStatus::initLevel) << "no pre-play sequence, so no arrow";
    EXPECT_FALSE(HasLog("Level start"));
}

// A copy of the game's resources with one level file replaced.
class BrokenLevelFile : public LevelPlay {
protected:
    void Configure(app::Options& options) override {
        LevelPlay::Configure(options);
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / ("qf-levels-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(QF_RESOURCE_DIR, root_, fs::copy_options::recursive);
        std::ofstream(root_ / "Level" / "1.txt") << "totalarrow 9/50\ntargetarrow 3\nautospeed fast\n";
        fs::remove(root_ / "Level" / "2.txt");
        options.engine.resourceDir = root_.string();
    }
    void TearDown() override {
        LevelPlay::TearDown();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

TEST_F(BrokenLevelFile, AnInvalidFileNamesTheLineAndTheLevelDoesNotStart) {
    MapManager::currentlevel = 1;
    ASSERT_TRUE(LoadScene("1"));
    StepSeconds(1);
    EXPECT_TRUE(HasLog("Level file Level/1.txt, line 3: \"autospeed\" value \"fast\" is not a number"));
    EXPECT_NE(Find("LevelMessage"), nullptr) << "the player is told";
    EXPECT_FALSE(HasLog("Level start"));
    EXPECT_EQ(Bow::_gameStatus, GameStatus::initLevel);
    // Then back out: the map, or home while there is no map, or a clean end when neither exists.
    StepSeconds(2);
    if (DialogLoader::SceneInBuild("Map") || DialogLoader::SceneInBuild("Home")) {
        std::string now = engine::SceneManager::GetActiveScene().name;
        EXPECT_TRUE(now == "Map" || now == "Home") << now;
    } else {
        EXPECT_TRUE(HasLog("There is no map or home scene to go back to"));
        EXPECT_TRUE(engine().quitRequested());
    }
}

TEST_F(BrokenLevelFile, AMissingFileIsReportedWithoutACrash) {
    MapManager::currentlevel = 2;
    ASSERT_TRUE(LoadScene("2"));
    StepSeconds(1);
    EXPECT_TRUE(HasLog("Level file Level/2.txt is missing"));
    EXPECT_EQ(Bow::_gameStatus, GameStatus::initLevel);
}

}  // namespace

namespace {

TEST_F(LevelPlay, SettingsButtonTakesThePressAndWorksOnlyWithAnArrowReady) {
    StartLevel();
    ASSERT_TRUE(Tap("SettingButton"));
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow) << "the button's press never reaches the bow";
    EXPECT_TRUE(LevelManager::_instance->isAnyDialog) << "the settings opener blocks the bow";
    ASSERT_NE(Find("Setting"), nullptr);
    StepSeconds(0.5f);  // the panel has grown
    ASSERT_TRUE(Tap("close"));
    StepSeconds(0.5f);
    EXPECT_EQ(Find("Setting"), nullptr);
    EXPECT_FALSE(LevelManager::_instance->isAnyDialog) << "closing the settings frees the bow";
    // While aiming the button does nothing.
    Raise();
    ASSERT_TRUE(Tap("SettingButton"));
    Step();
    EXPECT_EQ(Find("Setting"), nullptr);
}

}  // namespace

namespace {

// Three misses in a row: the tweens alive once each next arrow lies ready do not pile up with the
// flights (the chase of one flight leaves nothing behind).
TEST_F(LevelPlay, CameraChaseLeavesNoTweensBehind) {
    StartLevel();
    std::vector<size_t> alive;
    for (int shot = 0; shot < 3; ++shot) {
        Raise();
        AimAt(RingCentre("yello") + glm::vec3(0, -1.95f, -4));
        Shoot();
        ASSERT_TRUE(RunUntil([this, shot] { return lm->missThroughCount == shot + 1; }, 3));
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 3));
        StepSeconds(1.0f);  // the camera's return tweens are over
        alive.push_back(engine::TweenSystem::Current()->ActiveCount());
    }
    EXPECT_EQ(alive[1], alive[0]);
    EXPECT_EQ(alive[2], alive[0]);
}

// Time runs out on the very tick that would shoot by itself: the level ends lost and the bow
// does not fire into a finished level.
TEST_F(TimeLevelPlay, TimeRunningOutBeforeTheAutoShotLeavesNoShotInFlight) {
    StartLevel();
    Raise();
    ASSERT_TRUE(bow->IsInvoking("autoShoot"));
    bow->autoShootCountDown = 1;  // this tick would shoot
    // The countdown's last step ran earlier in the same frame and ended the level.
    Bow::_gameStatus = GameStatus::gameOver;
    bow->autoShoot();
    EXPECT_EQ(Bow::_gameStatus, GameStatus::gameOver);
    EXPECT_FALSE(bow->IsInvoking("autoShoot"));
    EXPECT_EQ(bow->autoShootCountDown, 1) << "no shot was counted";
}

}  // namespace

// --- the player's own ways to play ------------------------------------------------------------

// The aim speed multiplies every turn of the aim rule; at 1.0 (and with nothing stored) the aim
// turns exactly as it always has, and the counting of the drag is the same at every speed.
TEST_F(LevelPlay, AimSpeedScalesTheTurnAndOneLeavesItAsItWas) {
    struct Run {
        float yaw, pitch;
        int xCount;
    };
    auto aim = [this](std::optional<float> factor) -> Run {
        if (factor) engine::PlayerPrefs::SetFloat(PrefKeys::AimSensitivity, *factor);
        StartLevel();
        Raise();
        for (int i = 0; i < 8; ++i) Move(4, 0, 1);  // right, no upward drag: the aim also sinks
        Step(4);
        return {bow->cam_X_Rot, bow->cam_Pitch_Rot, bow->x_Positive};
    };
    const Run game = aim(std::nullopt);
    ASSERT_GT(game.yaw, 0.0f);
    ASSERT_GT(game.pitch, 0.0f);
    for (float factor : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(factor);
        const Run r = aim(factor);
        EXPECT_FLOAT_EQ(r.yaw, game.yaw * factor);
        EXPECT_FLOAT_EQ(r.pitch, game.pitch * factor);
        EXPECT_EQ(r.xCount, game.xCount);
    }
}

// Reduced motion: once the arrow flies the view cuts to the target and holds still there (the
// target in the picture); without it the camera chases the arrow frame by frame.
TEST_F(LevelPlay, ReducedMotionCutsToTheTargetInsteadOfTheChase) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "chase");
        engine::PlayerPrefs::SetInt(PrefKeys::ReducedMotion, reduced ? 1 : 0);
        StartLevel();
        Raise();
        AimAt(RingCentre("yello"));
        auto& cam = bow->mainCam->transform();
        const glm::vec3 archer = cam.position();
        Shoot();
        Step(2);
        const glm::vec3 first = cam.position();
        Step(8);
        const glm::vec3 later = cam.position();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow) << "still in flight";
        if (reduced) {
            EXPECT_GT(glm::length(first - archer), 1.0f) << "the view has cut away from the archer";
            EXPECT_LT(glm::length(later - first), 1e-4f) << "and holds still while the arrow flies";
            auto* camera = bow->mainCam->GetComponent<engine::Camera>();
            glm::vec3 seen = camera->WorldToScreenPoint(RingCentre("yello"));
            EXPECT_GT(seen.z, 0.0f);
            seen.x /= float(engine().screenWidth);
            seen.y /= float(engine().screenHeight);
            EXPECT_TRUE(seen.x > 0.2f && seen.x < 0.8f && seen.y > 0.2f && seen.y < 0.8f)
                << "the target is in the picture at " << seen.x << ", " << seen.y;
        } else {
            EXPECT_GT(glm::length(later - first), 0.5f) << "the camera follows the arrow";
        }
        ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 2)) << "the shot still scores";
    }
}

// Colour-safe rings: every ring face of the level takes the palette's colour and carries its
// points in figures; switched off (as it is while absent) the faces keep the scenery's colours
// and carry nothing.
TEST_F(LevelPlay, ColourSafeRingsRecolourAndNumberEveryRingOnlyWhenOn) {
    const char* const kSceneryColours[5] = {"#F2C230", "#D0302A", "#2F6FD0", "#222222", "#F4F1E8"};
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        engine::PlayerPrefs::SetInt(PrefKeys::ColourSafeRings, on ? 1 : 0);
        StartLevel();
        for (size_t i = 0; i < SafeRings::kRings.size(); ++i) {
            const std::string ring = SafeRings::kRings[i];
            SCOPED_TRACE(ring);
            GameObject* face = Find(ring + "Face");
            ASSERT_NE(face, nullptr);
            auto* mr = face->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(mr, nullptr);
            engine::Color scenery;
            ASSERT_TRUE(engine::Color::Parse(kSceneryColours[i], scenery));
            const engine::Color want = on ? SafeRings::kPalette[i] : scenery;
            EXPECT_NEAR(mr->material.color.r, want.r, 1e-3);
            EXPECT_NEAR(mr->material.color.g, want.g, 1e-3);
            EXPECT_NEAR(mr->material.color.b, want.b, 1e-3);
            engine::Transform* number = face->transform().Find("ringNumber");
            ASSERT_EQ(number != nullptr, on);
            if (!number) continue;
            // The figures of its points, left to right.
            std::string figures;
            for (engine::Transform* d : number->children()) figures += d->gameObject().name.substr(5);
            EXPECT_EQ(figures, std::to_string(SafeRings::kPoints[i]));
        }
        if (on) {
            // A hit still scores by the ring's name.
            Raise();
            AimAt(RingCentre("yello"));
            Shoot();
            ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 2));
            EXPECT_FLOAT_EQ(lm->Score, 100.0f);
        }
    }
}

// The back sign's arrowhead as the camera draws it: the box of its mesh's corners on screen and
// the screen point of its tip.
struct GlyphOnScreen {
    engine::UiRect box;
    glm::vec2 tip;
};
GlyphOnScreen BackGlyphOnScreen() {
    GlyphOnScreen out{};
    GameObject* glyph = GameObject::Find("glyph");
    auto* mr = glyph ? glyph->GetComponent<engine::MeshRenderer>() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!mr || !cam) return out;
    const engine::MeshData mesh = engine::MeshBuilder::Build(mr->shape);
    auto onScreen = [&](glm::vec3 p) { return glm::vec2(cam->WorldToScreenPoint(glyph->transform().TransformPoint(p))); };
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const engine::MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, onScreen(v.position));
        hi = glm::max(hi, onScreen(v.position));
    }
    out.box = engine::UiRect::FromMinMax(lo, hi);
    out.tip = onScreen({0, 0.5f * mr->shape.height, 0});  // a cone's point
    return out;
}

// Left-handed: every panel and button of the HUD, and the back sign, sits mirrored across the
// screen's middle; what each shows stays as it was.
TEST_F(LevelPlay, LeftHandedMirrorsEveryHudPanelAndTheBackSign) {
    auto places = [this]() {
        std::vector<std::pair<std::string, glm::vec2>> at;
        GameObject* canvas = Find("Canvas");
        for (engine::Transform* c : canvas->transform().children())
            if (auto* rt = c->gameObject().GetComponent<engine::RectTransform>(); rt && c->gameObject().activeSelf())
                at.emplace_back(c->gameObject().name, rt->ScreenCenter());
        at.emplace_back("BACK", *ScreenPosition("BACK"));
        return at;
    };
    StartLevel();
    const auto right = places();
    const GlyphOnScreen glyphRight = BackGlyphOnScreen();
    EXPECT_EQ(GamePlayUIData::_instance->txtLeftArrow->text, "9");
    engine::PlayerPrefs::SetInt(PrefKeys::LeftHanded, 1);
    StartLevel();
    Step();
    const auto left = places();
    // The sign's arrowhead is flat on its disc: seen from either side of the view it keeps its
    // size and shape and points left, the way back.
    const GlyphOnScreen glyphLeft = BackGlyphOnScreen();
    ASSERT_GT(glyphRight.box.width, 0.0f);
    EXPECT_NEAR(glyphLeft.box.width, glyphRight.box.width, 0.1f * glyphRight.box.width);
    EXPECT_NEAR(glyphLeft.box.height, glyphRight.box.height, 0.1f * glyphRight.box.height);
    for (const GlyphOnScreen* g : {&glyphRight, &glyphLeft}) {
        EXPECT_NEAR(g->tip.x, g->box.x, 1.0f) << "the tip is the sign's leftmost point";
        EXPECT_NEAR(g->tip.y, g->box.y + 0.5f * g->box.height, 1.0f) << "the arrowhead is upright";
    }
    ASSERT_EQ(left.size(), right.size());
    const float w = float(engine().screenWidth);
    for (size_t i = 0; i < left.size(); ++i) {
        SCOPED_TRACE(left[i].first);
        EXPECT_NEAR(left[i].second.x, w - right[i].second.x, 1.0f);
        EXPECT_NEAR(left[i].second.y, right[i].second.y, 1.0f);
    }
    EXPECT_EQ(GamePlayUIData::_instance->txtLeftArrow->text, "9");
    // The back sign still leaves the level from its new corner.
    ASSERT_TRUE(Tap("BACK"));
    EXPECT_TRUE(RunUntil([this] { return Find("LevelExit") != nullptr; }, 1));
}
