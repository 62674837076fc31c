// The trace of the last shot in level 1: its windless path is where the same aim flies in calm
// air, it goes when the next arrow is loosed, and a level draws it only with the "ShotTrace"
// setting on. And the instant replay of a centre hit: its button shows for 2 s inside the screen,
// away from the aim, and a replay leaves the level exactly as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "dialogs/DialogLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ShotReplay.h"
#include "gameplay/ShotTrace.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/Aim.h"
#include "support/CaseName.h"
#include "support/Files.h"
#include "support/SceneFixture.h"
#include "support/UiRects.h"

namespace {
using engine::GameObject;
using engine::UiRect;

// How far p lies from the polyline.
float DistanceToPath(const glm::vec3& p, const std::vector<glm::vec3>& path) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        glm::vec3 a = path[i], d = path[i + 1] - a;
        float t = glm::dot(d, d) > 1e-12f ? std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(p - (a + d * t)));
    }
    return best;
}

// The trace's strokes that are drawn.
int DrawnStrokes(const ShotTrace& trace) {
    int n = 0;
    for (engine::Transform* c : trace.transform().children())
        if (auto* line = c->gameObject().GetComponent<engine::LineRenderer>())
            if (c->gameObject().activeInHierarchy() && line->positionCount() >= 2) ++n;
    return n;
}

class LevelShots : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.mode = mode; }

    // Level 1 with the setting as given (absent when traceSetting < 0) and the wind at `speed`,
    // up to the first arrow on the bow.
    void StartLevel(int traceSetting, float speed, int width = 1280, int height = 720) {
        engine().screenWidth = width;
        engine().screenHeight = height;
        if (traceSetting >= 0) engine::PlayerPrefs::SetInt(PrefKeys::ShotTrace, traceSetting);
        MapManager::currentlevel = 1;
        ASSERT_TRUE(LoadScene("1"));
        auto* level = FindObjectOfType<LevelManager>();
        ASSERT_NE(level, nullptr);
        level->speedVal_Min = level->speedVal_Max = speed;
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        NextArrow();
        bow = Bow::_instance;
        lm = LevelManager::_instance;
    }
    void NextArrow() {
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                         Bow::_instance->currentArrow; }, 5));
    }
    // Raises the arrow and lets go at once (the same aim every time), or aimed so that the
    // reticle shows the centre of the target.
    void Loose(bool atTheCentre = false) {
        Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
        if (atTheCentre) qf::AimReticleAt(*bow, Find("yello")->transform().position());
        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
    }
    ShotTrace* Landed() {
        EXPECT_TRUE(RunUntil([] { return ShotTrace::Current() && !ShotTrace::Current()->flying(); }, 4));
        return ShotTrace::Current();
    }
    // A real shot into the centre, up to the offer of its replay.
    void CentreHit() {
        Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
        qf::AimReticleAt(*bow, Find("yello")->transform().position());
        Release();
        ASSERT_TRUE(RunUntilLog("Replay offered", 3));
        ASSERT_EQ(lm->centerThroughCount, 1) << "the shot did not hit the centre";
    }

    std::string mode = "arcade";
    Bow* bow = nullptr;
    LevelManager* lm = nullptr;
};

// A strong wind bends the shot; its windless path is the flight of the same aim with the wind at
// zero (the offset a calm draw gives), within a few centimetres, to where that flight lands.
TEST_F(LevelShots, TheWindlessPathIsTheSameAimShotInCalmAir) {
    StartLevel(1, 190);
    ASSERT_NE(bow->curveVal, bow->neutralCurve) << "no wind drawn";
    Loose(true);
    ShotTrace* windy = Landed();
    ASSERT_NE(windy, nullptr);
    const std::vector<glm::vec3> windless = windy->windless();
    ASSERT_GE(windless.size(), 10u);
    EXPECT_GT(glm::length(windy->flown().back() - windless.back()), 0.3f) << "the wind did not bend the shot";

    NextArrow();
    bow->curveVal = bow->neutralCurve;
    Loose(true);
    ShotTrace* calm = Landed();
    ASSERT_NE(calm, nullptr);
    ASSERT_GE(calm->flown().size(), 10u);
    float worst = 0;
    for (const glm::vec3& p : calm->flown()) worst = std::max(worst, DistanceToPath(p, windless));
    EXPECT_LT(worst, 0.05f) << "the calm shot strays from the windless path";
    EXPECT_LT(glm::length(calm->flown().back() - windless.back()), 0.1f) << "they land apart";
}

// Drawn once the arrow has landed, and gone the moment the next one is loosed (that one's trace
// is not drawn while it flies).
TEST_F(LevelShots, TheTraceStaysUntilTheNextRelease) {
    StartLevel(1, 120);
    Loose();
    EXPECT_EQ(DrawnStrokes(*ShotTrace::Current()), 0) << "drawn in flight";
    ShotTrace* first = Landed();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(DrawnStrokes(*first), 4);
    engine::Ref<GameObject> firstObject(&first->gameObject());
    NextArrow();
    Step(30);
    ASSERT_TRUE(firstObject) << "gone before the next release";
    EXPECT_GT(DrawnStrokes(*firstObject->GetComponent<ShotTrace>()), 4);
    Loose();
    Step();
    EXPECT_FALSE(firstObject) << "still there after the next release";
    ASSERT_NE(ShotTrace::Current(), nullptr);
    EXPECT_EQ(DrawnStrokes(*ShotTrace::Current()), 0);
}

// In the look at a centre hit the camera stands by the target, next to the end of the path: every
// frame of it, each drawn stroke is at most about 1/70 of a radian wide where it passes (some 14
// rows of 720), so no part of the path sweeps across the view as a band.
TEST_F(LevelShots, TheTraceStaysThinOnScreenInTheLookAtTheHit) {
    StartLevel(1, 40);
    Loose(true);
    ShotTrace* trace = Landed();
    ASSERT_NE(trace, nullptr);
    ASSERT_GT(lm->rightThroughCount, 0) << "the shot missed";
    float worst = 0, nearest = std::numeric_limits<float>::max();
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        const glm::vec3 eye = engine::Camera::main()->transform().position();
        for (engine::Transform* c : trace->transform().children()) {
            auto* line = c->gameObject().GetComponent<engine::LineRenderer>();
            if (!line || !c->gameObject().activeInHierarchy() || line->positionCount() < 2) continue;
            const size_t n = line->positions.size();
            for (size_t i = 0; i < n; ++i) {
                const float w = line->startWidth + (line->endWidth - line->startWidth) * float(i) / float(n - 1);
                const float d = glm::length(line->positions[i] - eye);
                nearest = std::min(nearest, d);
                worst = std::max(worst, w / std::max(d, 1e-3f));
            }
        }
    }
    EXPECT_LT(worst, 1.0f / 70) << "a stroke is drawn that wide across the view (nearest point " << nearest << " m)";
}

// With the setting off or absent a level draws nothing new: after a shot has landed the scene
// holds the lines it held before it (the string, the arrow's own).
TEST_F(LevelShots, NothingIsDrawnInALevelWithTheSettingOff) {
    for (int setting : {-1, 0}) {
        SCOPED_TRACE(setting < 0 ? "absent" : "off");
        StartLevel(setting, 120);
        auto drawnLines = [] {
            int n = 0;
            for (auto* l : GameObject::FindObjectsOfType<engine::LineRenderer>())
                if (l->gameObject().activeInHierarchy() && l->positionCount() >= 2) ++n;
            return n;
        };
        const int before = drawnLines();
        Loose();
        ShotTrace* trace = Landed();
        ASSERT_NE(trace, nullptr);
        EXPECT_EQ(DrawnStrokes(*trace), 0);
        NextArrow();
        EXPECT_EQ(drawnLines(), before);
    }
}

// Everything a replay must leave as it was: the level's counters, score, limit and play state,
// the game clock (so the countdown and every timer of the level), the camera and the arrow.
struct Snapshot {
    int Limit, targetArrow, usedArrow, totalUsed, centre, right, miss;
    float Score;
    bool isAnyDialog;
    GameStatus status;
    double clock;
    bool counting;
    glm::vec3 camPos, arrowPos;
    glm::quat camRot, arrowRot;
    bool operator==(const Snapshot&) const = default;
};
void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "Limit " << s.Limit << " target " << s.targetArrow << " used " << s.usedArrow << "/" << s.totalUsed
        << " hits " << s.centre << "/" << s.right << " misses " << s.miss << " score " << s.Score << " dialog "
        << s.isAnyDialog << " state " << int(s.status) << " clock " << s.clock << " counting " << s.counting
        << " camera (" << s.camPos.x << ", " << s.camPos.y << ", " << s.camPos.z << ") arrow (" << s.arrowPos.x << ", "
        << s.arrowPos.y << ", " << s.arrowPos.z << ")";
}

class InstantReplay : public LevelShots, public ::testing::WithParamInterface<const char*> {
protected:
    void Configure(app::Options& options) override { options.mode = mode = GetParam(); }
    Snapshot Take(GameObject& arrow) {
        const engine::Transform& cam = bow->mainCam->transform();
        return {lm->Limit, lm->targetArrow, lm->usedArrow, lm->totalUsedArrowInLevel, lm->centerThroughCount,
                lm->rightThroughCount, lm->missThroughCount, lm->Score, lm->isAnyDialog, Bow::_gameStatus,
                engine::Time::time(), DialogLoader::_instance && DialogLoader::_instance->IsInvoking("decreaseLimit"),
                cam.position(), arrow.transform().position(), cam.rotation(), arrow.transform().rotation()};
    }
    std::string Store() const {
        return testsupport::ReadFile(prefsPath()) + "|" + testsupport::ReadFile(prefsPath() + "-wal");
    }
};

// Tapped during the look at the hit (in time mode, with the countdown running) the replay moves
// the camera and the arrow through the end of the flight, then everything is as at the tap; the
// level then goes on (the next arrow comes, the countdown runs again).
TEST_P(InstantReplay, LeavesTheLevelAsItWas) {
    StartLevel(-1, 40);
    CentreHit();
    Step(20);
    ASSERT_TRUE(Tap(ShotReplay::kButtonName));
    ASSERT_TRUE(ShotReplay::Running());
    GameObject* arrow = ShotTrace::Current()->arrow();
    ASSERT_NE(arrow, nullptr);
    const Snapshot before = Take(*arrow);
    const std::string store = Store();
    const glm::vec3 stuck = before.arrowPos;  // the arrow as it is shown now: where it flew
    float camTravel = 0, arrowTravel = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (ShotReplay::Running()) {
            camTravel = std::max(camTravel, glm::length(bow->mainCam->transform().position() - before.camPos));
            arrowTravel = std::max(arrowTravel, glm::length(arrow->transform().position() - stuck));
        }
        return !ShotReplay::Running();
    }, 10));
    EXPECT_GT(camTravel, 1.0f) << "the camera did not ride with the arrow";
    EXPECT_GT(arrowTravel, 5.0f) << "the arrow did not fly again";
    EXPECT_EQ(Take(*arrow), before);
    EXPECT_EQ(Store(), store) << "the replay wrote to the preference store";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    const int limit = lm->Limit;
    NextArrow();
    EXPECT_EQ(lm->rightThroughCount, 1);
    if (mode == "time") {
        StepSeconds(2.1f);
        EXPECT_LT(lm->Limit, limit) << "the countdown did not run again";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, InstantReplay, ::testing::Values("arcade", "time"),
                         [](const auto& info) { return std::string(info.param); });

// The app loses its focus in the middle of a replay and gets it back after the replay's end: the
// level's clock stays held while the app is away and runs again once it is back.
TEST_F(LevelShots, AReplayEndingWhileTheAppIsAwayLeavesTheClockToTheApp) {
    StartLevel(-1, 40);
    CentreHit();
    ASSERT_TRUE(Tap(ShotReplay::kButtonName));
    Step(10);
    engine().SetFocused(false);
    StepSeconds(ShotReplay::kReplaySeconds / ShotReplay::kSlowMotion + 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the clock runs without the app's focus";
    const double clock = engine::Time::time();
    engine().SetFocused(true);
    Step(2);
    EXPECT_FALSE(ShotReplay::Running());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the level stays frozen";
    EXPECT_GT(engine::Time::time(), clock);
}

struct Screen {
    int w, h;
    engine::SafeAreaInsets safe;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class ReplayButton : public LevelShots, public ::testing::WithParamInterface<Screen> {};

// The button shows at once, inside the safe area, at least 44 px each way, off the middle of the
// screen where the aim is and off the HUD; 2 s after the hit it is gone.
TEST_P(ReplayButton, ShowsForTwoSecondsInsideTheScreenAwayFromTheAim) {
    const Screen s = GetParam();
    engine().safeArea = s.safe;
    StartLevel(-1, 40, s.w, s.h);
    CentreHit();
    const double offered = engine::Time::time();
    Step();
    engine::Canvas::ForceUpdateCanvases();
    GameObject* button = Find(ShotReplay::kButtonName);
    ASSERT_NE(button, nullptr);
    const UiRect r = button->GetComponent<engine::RectTransform>()->ScreenBounds();
    const UiRect safe{float(s.safe.left), float(s.safe.bottom), float(s.w - s.safe.left - s.safe.right),
                      float(s.h - s.safe.top - s.safe.bottom)};
    EXPECT_TRUE(qf::Inside(r, safe)) << qf::Str(r);
    EXPECT_GE(r.width, 44.0f);
    EXPECT_GE(r.height, 44.0f);
    // The aim point and the reticle around it: the middle third of the screen.
    const UiRect aim{s.w / 3.0f, s.h / 3.0f, s.w / 3.0f, s.h / 3.0f};
    EXPECT_FALSE(qf::Meet(r, aim)) << qf::Str(r) << " covers the aim";
    for (const char* panel : {"ArrowPanel", "TimePanel", "TargetPanel", "ScorePanel", "SettingButton", "WindBoard",
                              "AutoShoot"}) {
        GameObject* p = Find(panel);
        if (!p || !p->activeInHierarchy()) continue;
        EXPECT_FALSE(qf::Meet(r, p->GetComponent<engine::RectTransform>()->ScreenBounds())) << "covers " << panel;
    }
    ASSERT_TRUE(RunUntil([&] { return engine::Time::time() - offered >= ShotReplay::kOfferSeconds - 0.05; }, 3));
    EXPECT_NE(Find(ShotReplay::kButtonName), nullptr) << "gone early";
    StepSeconds(0.1f);
    EXPECT_EQ(Find(ShotReplay::kButtonName), nullptr) << "still there after 2 s";
    EXPECT_FALSE(ShotReplay::Running());
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayButton,
                         ::testing::Values(Screen{1280, 720, {}}, Screen{1280, 576, {64, 0, 64, 28}}, Screen{960, 720, {}}),
                         [](const auto& info) {
                             const Screen& s = info.param;
                             return std::to_string(s.w) + "x" + std::to_string(s.h) +
                                    (s.safe.left || s.safe.bottom ? "Notched" : "");
                         });

}  // namespace
