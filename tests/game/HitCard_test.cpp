// The hit card shows where this attempt's arrows went: a dot where each struck the face, the last
// one bright, a miss on the rim on the side it went past; it keeps clear of the HUD at phone
// shapes, starts empty with each attempt and hides when the player turns it off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Bow.h"
#include "gameplay/HitCard.h"
#include "gameplay/LevelManager.h"
#include "gameplay/SafeRings.h"
#include "engine/ui/Image.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/Aim.h"
#include "support/LevelShots.h"
#include "support/UiRects.h"

namespace {
using engine::GameObject;
using engine::RectTransform;

class Card : public qf::LevelShots {
protected:
    // The marks drawn on the card, in the order they were made, canvas units from its centre.
    static std::vector<std::pair<std::string, glm::vec2>> Drawn() {
        std::vector<std::pair<std::string, glm::vec2>> out;
        for (engine::Transform* t : HitCard::_instance->marks->transform().children())
            if (!t->gameObject().IsMarkedForDestroy())
                out.push_back({t->gameObject().name, t->gameObject().GetComponent<RectTransform>()->anchoredPosition});
        return out;
    }
};

TEST_F(Card, MarksEachArrowWhereItStruckAndAMissOnTheSideItWentBy) {
    StartLevel(1);
    ASSERT_NE(HitCard::_instance, nullptr);
    EXPECT_TRUE(HitCard::_instance->gameObject().activeInHierarchy());
    EXPECT_TRUE(Drawn().empty());
    GameObject* ring = Find("white");
    ASSERT_NE(ring, nullptr);
    engine::Transform& target = *ring->transform().parent();
    const float faceRadius = 0.75f;
    const float cardRadius = HitCard::_instance->face->sizeDelta.x / 2;
    const glm::vec3 centre = Find("yello")->transform().position();
    LevelManager* lm = LevelManager::_instance;

    // A miss into the ground short of the target: the mark sits on the rim, below.
    ShootAt(centre + glm::vec3(0, -1.95f, -4));
    ASSERT_TRUE(RunUntil([lm] { return lm->missThroughCount == 1; }, 4));

    // Three hits, each compared with where the arrow's line meets the face.
    const glm::vec3 offsets[] = {{0.05f, 0.02f, 0}, {0.42f, 0.25f, 0}, {-0.3f, -0.45f, 0}};
    std::vector<glm::vec2> expected;
    for (int i = 0; i < 3; ++i) {
        ShootAt(centre + offsets[i]);
        GameObject* arrow = Bow::_instance->currentArrow;
        ASSERT_TRUE(RunUntil([lm, i] { return lm->rightThroughCount == i + 1; }, 4));
        // The arrow's line (its position and axis do not change with the scale it takes as it
        // sticks) through the plane of the face, in the face's own units.
        glm::vec3 p = target.InverseTransformPoint(arrow->transform().position());
        glm::vec3 q = target.InverseTransformPoint(arrow->transform().position() + arrow->transform().up());
        const float faceZ = target.InverseTransformPoint(ring->transform().position()).z;
        glm::vec3 on = p + (q - p) * ((faceZ - p.z) / (q.z - p.z));
        expected.push_back(glm::vec2(on.x, on.y) / faceRadius * cardRadius);
        StepSeconds(0.2f);
    }

    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 4u);
    const glm::vec2 miss = drawn[0].second;
    EXPECT_EQ(drawn[0].first, "mark");
    EXPECT_NEAR(glm::length(miss), HitCard::kMissRadius * cardRadius, 0.5f) << "on the rim";
    EXPECT_LT(miss.y / glm::length(miss), -0.9f) << "below: the arrow came down short";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("hit " + std::to_string(i + 1));
        EXPECT_LT(glm::length(drawn[size_t(i + 1)].second - expected[size_t(i)]), 2.0f)
            << "drawn at (" << drawn[size_t(i + 1)].second.x << ", " << drawn[size_t(i + 1)].second.y << "), struck at ("
            << expected[size_t(i)].x << ", " << expected[size_t(i)].y << ")";
        EXPECT_LT(glm::length(drawn[size_t(i + 1)].second), cardRadius) << "on the face";
    }
    EXPECT_EQ(drawn[3].first, "lastMark") << "the last arrow's mark is the highlighted one";
    EXPECT_EQ(drawn[1].first, "mark");

    // A new attempt starts with an empty card.
    StartLevel(1);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(Card, OverTheTargetIsMarkedAboveAndWideIsMarkedOnItsSide) {
    StartLevel(20);
    const glm::vec3 centre = Find("yello")->transform().position();
    LevelManager* lm = LevelManager::_instance;
    ShootAt(centre + glm::vec3(0, 12, 0));
    ASSERT_TRUE(RunUntil([lm] { return lm->missThroughCount == 1; }, 4));
    ShootAt(centre + glm::vec3(4, 0.5f, 0));
    ASSERT_TRUE(RunUntil([lm] { return lm->missThroughCount == 2; }, 4));
    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn[0].second.y / glm::length(drawn[0].second), 0.9f) << "over the top";
    EXPECT_GT(drawn[1].second.x / glm::length(drawn[1].second), 0.8f) << "wide to the right";
}

TEST_F(Card, HiddenWhenTurnedOffAndOnALevelWithNoFace) {
    auto card = [this] {
        engine::Transform* t = Find("Canvas")->transform().Find("HitCard");
        return t ? &t->gameObject() : nullptr;
    };
    engine::PlayerPrefs::SetInt(PrefKeys::HitCard, 0);
    StartLevel(1);
    ASSERT_NE(card(), nullptr);
    EXPECT_FALSE(card()->activeInHierarchy());
    engine::PlayerPrefs::SetInt(PrefKeys::HitCard, 1);
    StartLevel(35);
    ASSERT_NE(card(), nullptr);
    EXPECT_FALSE(card()->activeInHierarchy()) << "the faller has no face to show the hits on";
}

// In the corner at every phone shape, inside the safe area, clear of every HUD panel and button
// and of the middle of the picture where the player aims.
TEST_F(Card, KeepsClearOfTheAimAndTheHudAtPhoneShapes) {
    struct Shape {
        int w, h;
        engine::SafeAreaInsets safe;
    };
    for (const Shape& s : {Shape{1280, 720, {}}, Shape{960, 720, {}}, Shape{1280, 576, {}}, Shape{1260, 540, {}},
                           Shape{1280, 576, {64, 0, 64, 28}}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        engine().safeArea = s.safe;
        StartLevel(1, s.w, s.h);
        Step(2);
        const engine::UiRect card = Find("HitCard")->GetComponent<RectTransform>()->ScreenBounds();
        const engine::UiRect safe{float(s.safe.left), float(s.safe.bottom), float(s.w - s.safe.left - s.safe.right),
                                  float(s.h - s.safe.top - s.safe.bottom)};
        EXPECT_TRUE(qf::Inside(card, safe)) << qf::Str(card);
        EXPECT_GE(card.width, 0.1f * float(s.h)) << "large enough to read";
        const engine::UiRect aim{s.w * 0.3f, s.h * 0.3f, s.w * 0.4f, s.h * 0.4f};
        EXPECT_FALSE(qf::Meet(card, aim)) << qf::Str(card);
        for (const char* other : {"ArrowPanel", "TargetPanel", "ScorePanel", "SettingButton", "WindBoard", "AutoShoot"}) {
            engine::Transform* t = Find("Canvas")->transform().Find(other);
            ASSERT_NE(t, nullptr) << other;
            GameObject* g = &t->gameObject();
            EXPECT_FALSE(qf::Meet(card, g->GetComponent<RectTransform>()->ScreenBounds())) << other;
        }
        const glm::vec3 back = engine::Camera::main()->WorldToScreenPoint(Find("BACK")->transform().position());
        EXPECT_FALSE(card.Contains(glm::vec2(back))) << "the back sign";
    }
}

// With the colour-safe rings the drawing wears their palette; with the left-handed HUD it moves to
// the other corner and still keeps clear of the aim and of every panel.
TEST_F(Card, FollowsTheColourSafeRingsAndTheLeftHandedHud) {
    engine::PlayerPrefs::SetInt(PrefKeys::ColourSafeRings, 1);
    engine::PlayerPrefs::SetInt(PrefKeys::LeftHanded, 1);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{960, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        StartLevel(1, w, h);
        Step(2);
        for (size_t i = 0; i < SafeRings::kRings.size(); ++i) {
            engine::Transform* disc = HitCard::_instance->face->transform().Find(std::string(SafeRings::kRings[i]) + "Ring");
            ASSERT_NE(disc, nullptr);
            EXPECT_EQ(disc->gameObject().GetComponent<engine::Image>()->color.vec(), SafeRings::kPalette[i].vec())
                << SafeRings::kRings[i];
        }
        const engine::UiRect card = Find("HitCard")->GetComponent<RectTransform>()->ScreenBounds();
        EXPECT_GT(card.x, w * 0.7f) << "in the right-hand corner: " << qf::Str(card);
        EXPECT_TRUE(qf::Inside(card, engine::UiRect{0, 0, float(w), float(h)})) << qf::Str(card);
        EXPECT_FALSE(qf::Meet(card, engine::UiRect{w * 0.3f, h * 0.3f, w * 0.4f, h * 0.4f})) << "the aim";
        for (const char* other : {"ArrowPanel", "TargetPanel", "ScorePanel", "SettingButton", "WindBoard", "AutoShoot"}) {
            engine::Transform* t = Find("Canvas")->transform().Find(other);
            ASSERT_NE(t, nullptr) << other;
            EXPECT_FALSE(qf::Meet(card, t->gameObject().GetComponent<RectTransform>()->ScreenBounds())) << other;
        }
    }
}

}  // namespace
