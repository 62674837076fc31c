// What a scoring hit shows in level 1: the points pop up where the arrow went in, on a chip whose
// text reads, the centre bonus badge beside them and never over them, both inside the window and
// clear of the HUD; and the HUD's running score follows the level's score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/SafeRings.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/Aim.h"
#include "support/CaseName.h"
#include "support/SceneFixture.h"
#include "support/UiRects.h"

namespace {
using engine::Color;
using engine::GameObject;
using engine::UiRect;
using qf::Inside;
using qf::Meet;
using qf::Str;

// Contrast ratio of two opaque colours (relative luminance of sRGB, 1:1 to 21:1).
double Luminance(const Color& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const Color& a, const Color& b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class HitFeedbackPlay : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.mode = "arcade"; }

    void StartLevel(int width = 1280, int height = 720) {
        engine().screenWidth = width;
        engine().screenHeight = height;
        MapManager::currentlevel = 1;
        ASSERT_TRUE(LoadScene("1"));
        auto* level = FindObjectOfType<LevelManager>();
        ASSERT_NE(level, nullptr);
        level->speedVal_Min = level->speedVal_Max = 40;  // no wind
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                         Bow::_instance->currentArrow; }, 2));
        bow = Bow::_instance;
        lm = LevelManager::_instance;
    }
    void Raise() {
        Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    }
    // An arrow on the string is shot and, in flight, touches the ring (the contact the physics
    // would report).
    void HitRing(const char* ring) {
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 4));
        Raise();
        Release();
        ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow);
        bow->currentArrow->GetComponent<bollet>()->OnTriggerEnter(*Find(ring)->GetComponent<engine::CylinderCollider>());
    }
    // A shown pop-up's rect in window pixels: the points chip, or the badge while it is drawn.
    std::optional<UiRect> Shown(const char* name) {
        GameObject* g = Find(name);
        if (!g || !g->activeInHierarchy()) return std::nullopt;
        auto* img = g->GetComponent<engine::Image>();
        auto* rt = g->GetComponent<engine::RectTransform>();
        if (!img || !rt || img->color.a < 0.02f || g->transform().localScale().x < 0.01f) return std::nullopt;
        return rt->ScreenBounds();
    }
    std::string HudScore() {
        auto* t = Get<engine::Text>("txtRunningScore");
        return t ? t->text : std::string("(no running score on the HUD)");
    }

    Bow* bow = nullptr;
    LevelManager* lm = nullptr;
};

struct Window {
    int w, h;
};
void PrintTo(const Window& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class PopUpPlacement : public HitFeedbackPlay, public ::testing::WithParamInterface<Window> {};

// A real shot into the centre: from the contact until both pop-ups are gone, every frame, the
// points chip and the badge lie inside the window, apart from each other and off the HUD's
// panels; once the camera rests on the hit, the points stand just above the arrow's tip.
TEST_P(PopUpPlacement, ACentreHitShowsBothInsideTheWindowApartAndAtTheHit) {
    const Window win = GetParam();
    StartLevel(win.w, win.h);
    Raise();
    qf::AimReticleAt(*bow, Find("yello")->transform().position());
    Release();
    ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 2));
    ASSERT_EQ(lm->centerThroughCount, 1) << "the shot did not hit the centre";
    GameObject* arrow = Find("arrow");
    ASSERT_NE(arrow, nullptr);
    const float scale = Get<engine::Canvas>("Canvas")->scaleFactor();

    const UiRect window{0, 0, float(win.w), float(win.h)};
    const char* hud[] = {"ArrowPanel", "TimePanel", "TargetPanel", "ScorePanel", "SettingButton", "WindBoard", "AutoShoot"};
    bool sawScore = false, sawBonus = false, checkedAtHit = false;
    for (int frame = 0; frame < 3 * 60; ++frame) {
        engine::Canvas::ForceUpdateCanvases();
        std::optional<UiRect> score = Shown("se"), bonus = Shown("bonusScore");
        sawScore |= bool(score);
        sawBonus |= bool(bonus);
        for (auto [name, r] : {std::pair{"points", score}, std::pair{"badge", bonus}}) {
            if (!r) continue;
            EXPECT_TRUE(Inside(*r, window)) << name << " " << Str(*r) << " leaves the window, frame " << frame;
            for (const char* panel : hud) {
                GameObject* p = Find(panel);
                if (!p || !p->activeInHierarchy()) continue;
                UiRect pr = p->GetComponent<engine::RectTransform>()->ScreenBounds();
                EXPECT_FALSE(Meet(*r, pr)) << name << " " << Str(*r) << " covers " << panel << " " << Str(pr)
                                           << ", frame " << frame;
            }
        }
        if (score && bonus)
            EXPECT_FALSE(Meet(*score, *bonus))
                << "points " << Str(*score) << " and badge " << Str(*bonus) << " overlap, frame " << frame;
        // The camera's look at the hit takes 0.6 s; the chip is still on its way up at 0.8 s.
        if (frame == 48 && score) {
            checkedAtHit = true;
            glm::vec3 tip = engine::Camera::main()->WorldToScreenPoint(
                arrow->transform().position() + arrow->transform().up() * 0.4f);
            EXPECT_NEAR(score->center().x, tip.x, 8.0f) << "the points are not over the arrow";
            EXPECT_GE(score->y, tip.y) << "the points cover the arrow's tip";
            // Just above the tip at the start, then 100 units higher after the rise of 1 s.
            EXPECT_LE(score->y, tip.y + (20 + 100) * scale) << "the points are far above the hit";
        }
        if (frame > 30 && !score && !bonus) break;
        Step();
    }
    EXPECT_TRUE(sawScore && sawBonus) << "both pop-ups show";
    EXPECT_TRUE(checkedAtHit);
}

INSTANTIATE_TEST_SUITE_P(Windows, PopUpPlacement,
                         ::testing::Values(Window{1280, 720}, Window{1280, 576}, Window{960, 720}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

// With the colour-safe rings on, the rings carry their points as numbers up the middle of the
// target: the pop-ups of a centre hit may pass them on their way up, but once the camera rests on
// the hit and the pop-ups stand there fading, they cover none of them.
TEST_F(HitFeedbackPlay, AtRestThePopUpsLeaveTheRingNumbersInSight) {
    engine::PlayerPrefs::SetInt(PrefKeys::ColourSafeRings, 1);
    StartLevel();
    Raise();
    qf::AimReticleAt(*bow, Find("yello")->transform().position());
    Release();
    ASSERT_TRUE(RunUntil([this] { return lm->rightThroughCount == 1; }, 2));
    ASSERT_EQ(lm->centerThroughCount, 1) << "the shot did not hit the centre";
    Step(60);  // the look at the hit has come to rest, the points' rise is over
    bool sawPopUp = false;
    for (int frame = 0; frame < 60; ++frame, Step()) {
        engine::Canvas::ForceUpdateCanvases();
        engine::Camera* cam = engine::Camera::main();
        std::vector<UiRect> numbers;
        for (auto* number : GameObject::FindObjectsOfType<RingNumber>()) {
            glm::vec2 lo(1e9f), hi(-1e9f);
            std::vector<engine::MeshRenderer*> segments;
            number->gameObject().GetComponentsInChildren(segments);
            for (auto* mr : segments) {
                const glm::vec3 p = cam->WorldToScreenPoint(mr->transform().position());
                lo = glm::min(lo, glm::vec2(p));
                hi = glm::max(hi, glm::vec2(p));
            }
            if (lo.x <= hi.x) numbers.push_back(UiRect::FromMinMax(lo, hi));
        }
        ASSERT_EQ(numbers.size(), 5u) << "the target does not show its five numbers";
        for (const char* name : {"se", "bonusScore"}) {
            std::optional<UiRect> r = Shown(name);
            if (!r) continue;
            sawPopUp = true;
            for (const UiRect& n : numbers)
                EXPECT_FALSE(Meet(*r, n)) << name << " " << Str(*r) << " covers a ring number " << Str(n) << ", frame "
                                          << frame;
        }
    }
    EXPECT_TRUE(sawPopUp) << "the pop-ups were gone before the camera came to rest";
}

// The points' chip wears the colour of the ring the player sees hit, with the colour-safe rings
// on or off, and the text of every pop-up reads on its own chip, whatever ring was hit and
// whatever lies behind the chip: a contrast of at least 4.5:1.
struct RingCase {
    const char* ring;
    const char* points;
    bool bonus;
    bool colourSafe = false;
};
void PrintTo(const RingCase& c, std::ostream* os) { *os << c.ring << (c.colourSafe ? " (colour-safe)" : ""); }

class PopUpContrast : public HitFeedbackPlay, public ::testing::WithParamInterface<RingCase> {};

void ExpectReadable(GameObject* popUp, const std::string& what, const std::string& text) {
    ASSERT_NE(popUp, nullptr) << what << " is not shown";
    auto* chip = popUp->GetComponent<engine::Image>();
    auto* label = popUp->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    ASSERT_TRUE(chip && label);
    EXPECT_EQ(label->text, text);
    EXPECT_GE(label->color.a, 1.0f) << what << ": the text is see-through";
    // A chip that lets the scene through reads only as well as it does over the worst of it:
    // it is judged over white and over black.
    for (const Color& behind : {Color::white(), Color::black()}) {
        const Color face = engine::Lerp(behind, Color(chip->color.r, chip->color.g, chip->color.b), std::min(chip->color.a, 1.0f));
        EXPECT_GE(Contrast(face, label->color), 4.5) << what << " over " << (behind == Color::white() ? "white" : "black");
    }
}

TEST_P(PopUpContrast, TheTextReadsOnItsChip) {
    const RingCase& c = GetParam();
    engine::PlayerPrefs::SetInt(PrefKeys::ColourSafeRings, c.colourSafe ? 1 : 0);
    StartLevel();
    GameObject* face = Find(std::string(c.ring) + "Face");
    if (!face) face = Find(c.ring);
    auto* paint = face ? face->GetComponent<engine::MeshRenderer>() : nullptr;
    ASSERT_NE(paint, nullptr) << "no face drawn for the " << c.ring << " ring";
    HitRing(c.ring);
    Step();
    ExpectReadable(Find("se"), "the points", c.points);
    const Color chip = Find("se")->GetComponent<engine::Image>()->color, ring = paint->material.color;
    EXPECT_NEAR(chip.r, ring.r, 0.01f) << "the chip is not in the ring's colour";
    EXPECT_NEAR(chip.g, ring.g, 0.01f) << "the chip is not in the ring's colour";
    EXPECT_NEAR(chip.b, ring.b, 0.01f) << "the chip is not in the ring's colour";
    if (!c.bonus) return;
    ASSERT_TRUE(RunUntil([this] { return Find("bonusScore") != nullptr; }, 1));
    ExpectReadable(Find("bonusScore"), "the bonus badge", "★ +50");
}

INSTANTIATE_TEST_SUITE_P(Rings, PopUpContrast,
                         ::testing::Values(RingCase{"yello", "+50", true}, RingCase{"red", "+40", false},
                                           RingCase{"blue", "+30", false}, RingCase{"black", "+20", false},
                                           RingCase{"white", "+10", false}, RingCase{"yello", "+50", true, true},
                                           RingCase{"red", "+40", false, true}, RingCase{"blue", "+30", false, true},
                                           RingCase{"black", "+20", false, true}, RingCase{"white", "+10", false, true}),
                         [](const auto& info) {
                             return qf::CaseName(std::string(info.param.ring) + (info.param.colourSafe ? "_safe" : ""));
                         });

// The HUD's running score starts at 0 and shows the level's score after every hit.
TEST_F(HitFeedbackPlay, TheHudKeepsTheRunningScore) {
    StartLevel();
    EXPECT_EQ(HudScore(), "0");
    for (const char* ring : {"red", "yello", "white"}) {
        SCOPED_TRACE(ring);
        HitRing(ring);
        Step();
        EXPECT_EQ(HudScore(), std::to_string(std::lround(lm->Score)));
    }
    EXPECT_FLOAT_EQ(lm->Score, 40.0f + 100.0f + 10.0f);
}

}  // namespace
