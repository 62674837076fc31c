// What a player sees of a shot: the arrow stays readable behind the chasing camera, and a miss
// marks where the arrow came down, says "Miss" and shows the landing point with the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "support/Aim.h"
#include "support/LevelShots.h"
#include "support/UiRects.h"

namespace {
using engine::GameObject;

class ShotView : public qf::LevelShots {
protected:
    static glm::vec3 Tip(const GameObject& arrow) {
        return arrow.transform().position() + arrow.transform().up() * 0.4f;
    }
    static bool InPicture(const engine::Camera& cam, glm::vec3 p, int w, int h) {
        glm::vec3 s = cam.WorldToScreenPoint(p);
        return s.z > 0 && s.x >= 0 && s.x <= float(w) && s.y >= 0 && s.y <= float(h);
    }
    static bool SaysMiss() {
        for (engine::Text* t : GameObject::FindObjectsOfType<engine::Text>())
            if (t->text == "Miss") return true;
        return false;
    }
};

struct MissCase {
    const char* name;
    int level;
    glm::vec3 offset;       // from the centre ring to the point aimed at
    const char* struck;     // the border the arrow ends on
    int width, height;
};

void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name << " " << c.width << "x" << c.height; }

class MissShown : public ShotView, public ::testing::WithParamInterface<MissCase> {};

std::string MissName(const ::testing::TestParamInfo<MissCase>& i) {
    return std::string(i.param.name) + std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
}

TEST_P(MissShown, MarksTheLandingSaysMissAndLooksDownAtLandingAndTarget) {
    const MissCase c = GetParam();
    StartLevel(c.level, c.width, c.height);
    const glm::vec3 ring = Find("yello")->transform().position();
    ShootAt(ring + c.offset);
    LevelManager* lm = LevelManager::_instance;
    ASSERT_TRUE(RunUntil([lm] { return lm->missThroughCount == 1; }, 4));
    ASSERT_TRUE(HasLog(std::string("Arrow touched \"") + c.struck + "\""));
    GameObject* arrow = Find("arrow");
    ASSERT_NE(arrow, nullptr);
    const glm::vec3 landing = Tip(*arrow);

    StepSeconds(0.6f);  // the miss view holds until the camera goes back at 0.8 s
    ASSERT_EQ(Bow::_gameStatus, GameStatus::ShootArrow) << "still in the miss";
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(InPicture(*cam, landing, c.width, c.height)) << "the landing point is in sight";
    EXPECT_TRUE(InPicture(*cam, ring, c.width, c.height)) << "the target is in sight";
    EXPECT_LT(cam->transform().forward().y, -0.2f) << "the view looks down at the ground, not at the sky";
    EXPECT_TRUE(SaysMiss());
    // The word sits under the HUD's top panels, over none of them.
    if (GameObject* word = Find("missText")) {
        const engine::UiRect box = word->GetComponent<engine::RectTransform>()->ScreenBounds();
        for (const char* panel : {"ArrowPanel", "TargetPanel", "ScorePanel", "SettingButton"})
            if (GameObject* p = Find(panel))
                EXPECT_FALSE(qf::Meet(box, p->GetComponent<engine::RectTransform>()->ScreenBounds())) << "\"Miss\" over " << panel;
    } else {
        ADD_FAILURE() << "no missText";
    }
    // The bow dropped out of view at the shot and stays out of the miss view too.
    for (GameObject* part : {&Bow::_instance->gameObject(), Bow::_instance->topAnchor, Bow::_instance->bottomAnchor}) {
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(InPicture(*cam, part->transform().position(), c.width, c.height)) << part->name;
    }
    GameObject* mark = Find("missMarker");
    ASSERT_NE(mark, nullptr);
    EXPECT_LT(glm::length(mark->transform().position() - landing), 0.6f) << "the marker sits where the arrow came down";

    // The next arrow comes as before; the mark stays while it is aimed and goes when it is loosed.
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::LoseArrow || Bow::_gameStatus == GameStatus::GenratedArrow; }, 1));
    EXPECT_FALSE(SaysMiss()) << "the word is gone by the next arrow";
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 1));
    EXPECT_NE(Find("missMarker"), nullptr);
    ShootAt(ring);
    Step();
    EXPECT_EQ(Find("missMarker"), nullptr);
}

std::vector<MissCase> MissCases() {
    std::vector<MissCase> out;
    for (auto [w, h] : {std::pair{1280, 720}, {960, 720}, {1280, 576}}) {
        out.push_back({"IntoTheGround", 1, {0, -1.95f, -4}, "borderGround", w, h});
        out.push_back({"OverTheTargetOntoTheBackWall", 20, {0, 12, 0}, "borderBack", w, h});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shots, MissShown, ::testing::ValuesIn(MissCases()), MissName);

// Behind the chasing camera the arrow shows its length: from the nock to the tip it spans at
// least this many pixels of a 1280x720 picture on every frame of the chase.
TEST_F(ShotView, ArrowSpansTensOfPixelsThroughTheWholeChase) {
    constexpr float kLeastSpan = 40.0f;
    for (int level : {1, 30}) {
        StartLevel(level);
        GameObject* arrow = Bow::_instance->currentArrow;
        ShootAt(Find("yello")->transform().position());
        Bow* bow = Bow::_instance;
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        float least = 1e9f;
        int frames = 0;
        for (; !bow->isCollide && !bow->isCameraFree && frames < 120; ++frames) {
            Step();
            if (bow->isCollide) break;
            glm::vec3 nock = cam->WorldToScreenPoint(bollet::arrowBcakEnd->transform().position());
            glm::vec3 tip = cam->WorldToScreenPoint(Tip(*arrow));
            ASSERT_GT(nock.z, 0.0f) << "the arrow is in front of the camera";
            least = std::min(least, glm::length(glm::vec2(tip) - glm::vec2(nock)));
        }
        EXPECT_GT(frames, 20) << "level " << level << ": a chase to watch";
        EXPECT_GE(least, kLeastSpan) << "level " << level;
    }
}

}  // namespace
