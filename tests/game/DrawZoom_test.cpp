// The sight narrows while an arrow is drawn: every level's target shows a face a phone player can
// read at full draw, the aim turns exactly as without the zoom, and the player can switch it off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Bow.h"
#include "gameplay/DrawZoom.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "support/Aim.h"
#include "support/LevelShots.h"

namespace {
using engine::GameObject;
using engine::PlayerPrefs;

class Sight : public qf::LevelShots {
protected:
    // A level without wind at 1280x720, with the zoom on or off, run until an arrow lies ready.
    void StartLevel(int level, bool zoom = true) {
        PlayerPrefs::SetInt(PrefKeys::DrawZoom, zoom ? 1 : 0);
        LevelShots::StartLevel(level);
    }
    void Raise() {
        Press(640, 360);
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    }
    static engine::Camera& Cam() { return *engine::Camera::main(); }

    // The width on screen (pixels) of a disc of this radius standing across the line of sight.
    static float ScreenWidth(glm::vec3 centre, float radius) {
        const engine::Camera& cam = Cam();
        glm::vec3 right = cam.transform().right();
        glm::vec3 a = cam.WorldToScreenPoint(centre - right * radius);
        glm::vec3 b = cam.WorldToScreenPoint(centre + right * radius);
        return glm::length(glm::vec2(b - a));
    }
};

// The farthest face of the level (the hardest to read), or the level's one other target where
// it has no face: its centre and radius.
struct Face {
    const engine::Transform* at;  // the target, which may move
    float radius;
    // The level's one other target, looked up each time (the faller is made anew after a fall).
    bool tagged = false;
    glm::vec3 centre() const {
        if (!tagged) return at->position();
        auto all = GameObject::FindGameObjectsWithTag("target");
        return all.empty() ? glm::vec3(0) : all.front()->transform().position();
    }
};
bool FarthestFace(glm::vec3 eye, Face& out) {
    float best = -1;
    for (auto* collider : GameObject::FindObjectsOfType<engine::Collider>()) {
        GameObject* g = &collider->gameObject();
        if (g->name != "white" || !g->activeInHierarchy()) continue;
        // A trigger disc of a face, or the ring of a target that flies apart.
        float radius = 0;
        if (auto* c = g->GetComponent<engine::CylinderCollider>()) radius = c->radius;
        else if (auto* m = g->GetComponent<engine::MeshRenderer>()) radius = m->shape.radius;
        glm::vec3 centre = g->transform().parent()->position();
        float d = glm::length(centre - eye);
        if (radius > 0 && d > best) {
            best = d;
            out = {g->transform().parent(), radius * g->transform().parent()->lossyScale().x};
        }
    }
    if (best < 0)
        for (GameObject* g : GameObject::FindGameObjectsWithTag("target"))
            if (auto* s = g->GetComponent<engine::SphereCollider>()) {
                out = {nullptr, s->radius * g->transform().lossyScale().x, true};
                best = 0;
            }
    return best >= 0;
}

class EveryLevel : public Sight, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, TheFaceAimedAtIsAtLeastEightyPixelsAcrossAtFullDraw) {
    const int level = GetParam();
    StartLevel(level);
    Face face{};
    ASSERT_TRUE(FarthestFace(Cam().transform().position(), face)) << "level " << level << " has no target";
    const float unzoomed = ScreenWidth(face.centre(), face.radius);
    Raise();
    // Held on the target while the view settles (the held aim sinks a little each frame).
    Bow& bow = *Bow::_instance;
    for (int i = 0; i < 60; ++i) {
        // As a player does, with small corrections: the sinking of a held aim does not build up.
        bow.y_Positive = bow.y_Negitive = 0;
        bow.speedY_positive = bow.speedY_negative = 0.5f;
        qf::AimReticleAt(bow, face.centre());
        Step();
    }
    qf::AimReticleAt(bow, face.centre());
    ASSERT_EQ(Bow::_gameStatus, GameStatus::AdjustArrow);
    const float width = ScreenWidth(face.centre(), face.radius);
    EXPECT_GE(width, 80.0f) << "level " << level << ": " << unzoomed << " px before the draw, zoom " << Cam().zoom;
    // Still inside the picture.
    glm::vec3 s = Cam().WorldToScreenPoint(face.centre());
    EXPECT_TRUE(s.z > 0 && s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 36),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// The same drag turns the aim to the same angles with the zoom on and off; with it off the view
// never narrows.
TEST_F(Sight, TheZoomChangesOnlyThePicture) {
    glm::vec2 angles[2];
    float zoom[2];
    for (int on = 0; on < 2; ++on) {
        StartLevel(20, on == 1);
        Raise();
        Move(3, 2, 12);
        Move(-2, 1, 8);
        angles[on] = {Bow::_instance->cam_X_Rot, Bow::_instance->cam_Pitch_Rot};
        zoom[on] = Cam().zoom;
    }
    EXPECT_EQ(angles[0], angles[1]);
    EXPECT_EQ(zoom[0], 1.0f) << "the setting is off";
    EXPECT_GT(zoom[1], 1.3f);
}

// The view widens again as the arrow leaves, for the chase; a release before the arrow is up
// brings it back as well.
TEST_F(Sight, WidensAtTheReleaseAndOnACancelledDraw) {
    StartLevel(1);
    Raise();
    Step(30);
    ASSERT_GT(Cam().zoom, 1.5f);
    Release();
    StepSeconds(0.4f);
    EXPECT_EQ(Cam().zoom, 1.0f);

    StartLevel(1);
    Press(640, 360);
    Step(8);
    ASSERT_EQ(Bow::_gameStatus, GameStatus::BowGetUp);
    ASSERT_GT(Cam().zoom, 1.0f) << "the view narrows as the arrow comes up";
    Release();
    StepSeconds(0.4f);
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow);
    EXPECT_EQ(Cam().zoom, 1.0f);
}

// With reduced motion the view cuts to its zoom on the first frame of the draw and back at the
// release, where it otherwise eases over a few frames.
TEST_F(Sight, ReducedMotionCutsTheZoomInsteadOfEasingIt) {
    float afterOneFrame[2], afterRelease[2];
    for (int reduced = 0; reduced < 2; ++reduced) {
        PlayerPrefs::SetInt(PrefKeys::ReducedMotion, reduced);
        StartLevel(1);
        Raise();
        Step(40);
        const float full = Cam().zoom;
        ASSERT_GT(full, 1.5f);
        Release();
        Step(1);  // the frame after the one that saw the finger lift
        afterRelease[reduced] = Cam().zoom;
        StartLevel(1);
        Press(640, 360);
        Step(1);
        afterOneFrame[reduced] = Cam().zoom / full;
    }
    EXPECT_LT(afterOneFrame[0], 0.8f) << "eased in";
    EXPECT_GT(afterOneFrame[1], 0.95f) << "cut in";
    EXPECT_GT(afterRelease[0], 1.05f) << "eased out";
    EXPECT_EQ(afterRelease[1], 1.0f) << "cut out";
}

}  // namespace
