// The look at a hit (the end view) at 1280x720 on a near and a far level: once the camera has
// flown in, the arrow stuck in the target is drawn large enough to read along its length, and the
// target's face is still in the picture around it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/render/Camera.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "support/Aim.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;

class EndView : public qf::SceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EndView, TheStuckArrowReadsAndTheTargetStaysInView) {
    const int level = GetParam();
    engine().screenWidth = 1280;
    engine().screenHeight = 720;
    MapManager::currentlevel = level;
    ASSERT_TRUE(LoadScene(std::to_string(level)));
    auto* lm = FindObjectOfType<LevelManager>();
    ASSERT_NE(lm, nullptr);
    lm->speedVal_Min = lm->speedVal_Max = 40;  // no wind
    ASSERT_TRUE(RunUntilLog("Level start", 8));
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                     Bow::_instance->currentArrow; }, 2));
    Bow& bow = *Bow::_instance;
    Press(640, 360);
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    GameObject* centre = Find("yello");
    ASSERT_NE(centre, nullptr);
    qf::AimReticleAt(bow, centre->transform().position());
    Release();
    ASSERT_TRUE(RunUntil([lm] { return lm->rightThroughCount == 1; }, 4)) << "the shot did not hit";
    GameObject* arrow = Find("arrow");
    ASSERT_NE(arrow, nullptr);
    StepSeconds(0.7f);  // the fly-in takes 0.6 s; the view holds until 1.5 s after the hit

    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto onScreen = [&](glm::vec3 world) {
        glm::vec3 s = cam->WorldToScreenPoint(world);
        EXPECT_GT(s.z, 0) << "behind the camera";
        return glm::vec2(s);
    };
    // The shaft from its back end to its tip.
    const engine::Transform* end = arrow->transform().Find("end");
    ASSERT_NE(end, nullptr);
    const glm::vec3 middle = arrow->transform().position();
    const glm::vec3 back = end->position(), tip = middle + (middle - back);
    const float shaft = glm::distance(onScreen(back), onScreen(tip));
    EXPECT_GE(shaft, 100.0f) << "the stuck arrow is " << shaft << " px long on screen";

    // The whole face, to its outer ring, inside the picture.
    GameObject* outer = Find("white");
    ASSERT_NE(outer, nullptr);
    auto* disc = outer->GetComponent<engine::CylinderCollider>();
    ASSERT_NE(disc, nullptr);
    const engine::Transform& face = outer->transform();
    const float r = disc->radius * face.lossyScale().x;
    // The disc lies across the cylinder's axis.
    const glm::vec3 axes[3] = {face.right(), face.up(), face.forward()};
    const glm::vec3 c = face.position(), u = glm::normalize(axes[(disc->axis + 1) % 3]),
                    v = glm::normalize(axes[(disc->axis + 2) % 3]);
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 6.2831853f / 16.0f;
        const glm::vec2 p = onScreen(c + (u * std::cos(a) + v * std::sin(a)) * r);
        EXPECT_TRUE(p.x >= 0 && p.x <= 1280 && p.y >= 0 && p.y <= 720)
            << "the target's rim at (" << p.x << ", " << p.y << ") is out of the picture";
    }
}

// Level 1 is the nearest target (20 m), level 22 one of the far ones (36 m, on a mound).
INSTANTIATE_TEST_SUITE_P(Levels, EndView, ::testing::Values(1, 22),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
