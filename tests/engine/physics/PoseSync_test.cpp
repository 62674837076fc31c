// Colliders follow their transforms; bodies follow re-parenting.
#include "PhysicsFixture.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Install.h"
#include "engine/tween/Tweens.h"

namespace qf_test {
namespace {

engine::Collider* HitAt(glm::vec3 from, glm::vec3 dir) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(engine::Ray{from, dir}, hit)) return nullptr;
    return hit.collider;
}

TEST_F(PhysicsTest, StaticColliderUnderAMovingParentMovesWithIt) {
    engine::GameObject* rig = Object("rig", {0, 0, 0});
    engine::GameObject* plate = Object("plate", {0, 0, 5}, &rig->transform());
    engine::BoxCollider* box = Box(plate, glm::vec3(1, 1, 0.1f));
    ASSERT_EQ(HitAt({0, 0, 0}, {0, 0, 1}), box);
    rig->transform().SetPosition({3, 0, 0});  // no frame in between
    EXPECT_EQ(HitAt({0, 0, 0}, {0, 0, 1}), nullptr);
    EXPECT_EQ(HitAt({3, 0, 0}, {0, 0, 1}), box);
    rig->transform().SetLocalEulerAngles({0, 90, 0});  // turning the parent swings the plate round
    EXPECT_EQ(HitAt({3, 0, 0}, {1, 0, 0}), box);
}

TEST_F(PhysicsTest, ScaleChangeResizesTheShape) {
    engine::GameObject* plate = Object("plate", {0, 0, 5});
    engine::BoxCollider* box = Box(plate, glm::vec3(1, 1, 0.1f));
    EXPECT_EQ(HitAt({0, 1.5f, 0}, {0, 0, 1}), nullptr);
    plate->transform().SetLocalScale({1, 4, 1});
    EXPECT_EQ(HitAt({0, 1.5f, 0}, {0, 0, 1}), box);
    box->size = glm::vec3(1, 0.5f, 0.1f);  // a field change is seen too
    EXPECT_EQ(HitAt({0, 1.5f, 0}, {0, 0, 1}), nullptr);
}

// An arrow stuck in a moving target: made kinematic and parented to the target, it must go where
// the target goes and keep blocking other bodies there.
TEST_F(PhysicsTest, StuckKinematicArrowMovesWithItsParent) {
    engine::GameObject* target = Object("target", {0, 0, 10});
    Box(target, glm::vec3(2, 2, 0.2f));
    engine::Rigidbody* arrow = Arrow("arrow", {0, 0, 9.5f}, {0, 0, 1});
    Frames(1);
    arrow->isKinematic = true;
    arrow->transform().SetParent(&target->transform());
    // The target slides along x, moved each frame by hand as a tween would.
    for (int i = 1; i <= 60; ++i) {
        target->transform().SetPosition({i * 0.05f, 0, 10});
        Frames(1);
    }
    glm::vec3 p = arrow->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.z, 9.5f, 1e-4f);
    EXPECT_EQ(HitAt({3, 5, 9.5f}, {0, -1, 0}), arrow->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(HitAt({0, 5, 9.5f}, {0, -1, 0}), nullptr);  // nothing left behind
    // A ball dropped onto the moved arrow lands on it.
    engine::GameObject* ball = Object("ball", {3, 1, 9.5f});
    ball->AddComponent<engine::SphereCollider>()->radius = 0.05f;
    Body(ball, 0.1f, true);
    ContactRecorder* rec = Recorder(ball);
    Frames(30);
    ASSERT_FALSE(rec->collisions.empty());
    EXPECT_EQ(rec->collisions[0].gameObject, &arrow->gameObject());
}

TEST_F(PhysicsTest, StuckArrowFollowsATweenedTarget) {
    engine::InstallTween(*engine_, engine::EngineConfig{});
    engine::GameObject* target = Object("target", {0, 0, 10});
    Box(target, glm::vec3(2, 2, 0.2f));
    engine::Rigidbody* arrow = Arrow("arrow", {0.5f, 0, 9.5f}, {0, 0, 1});
    Frames(1);
    arrow->isKinematic = true;
    engine::GameObject* holder = Object("tmp");
    arrow->transform().SetParent(&holder->transform());
    holder->transform().SetParent(&target->transform());
    engine::DOLocalMove(target->transform(), {0, 4, 10}, 0.5f);
    engine::DOLocalRotate(target->transform(), {0, 90, 0}, 0.5f);
    Frames(40);
    // Turned a quarter round the target's centre: (0.5, -0.5) from it becomes (-0.5, -0.5).
    glm::vec3 p = arrow->transform().position();
    EXPECT_NEAR(p.x, -0.5f, 1e-3f);
    EXPECT_NEAR(p.y, 4.0f, 1e-3f);
    EXPECT_NEAR(p.z, 9.5f, 1e-3f);
    EXPECT_EQ(HitAt({-0.5f, 10, 9.5f}, {0, -1, 0}), arrow->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(HitAt({0.5f, 10, 9.5f}, {0, -1, 0}), nullptr);
}

TEST_F(PhysicsTest, DynamicBodyParentedUnderAMovingObjectFollowsIt) {
    engine::GameObject* holder = Object("tmp", {0, 0, 0});
    engine::Rigidbody* arrow = Arrow("arrow", {0, 0, 0}, {0, 0, 1}, false);
    arrow->transform().SetParent(&holder->transform());
    for (int i = 1; i <= 30; ++i) {
        holder->transform().SetPosition({0, i * 0.1f, 0});
        Frames(1);
    }
    EXPECT_NEAR(arrow->transform().position().y, 3.0f, 1e-4f);
    EXPECT_EQ(HitAt({0, 3, -5}, {0, 0, 1}), arrow->GetComponent<engine::BoxCollider>());
}

TEST_F(PhysicsTest, DestroyedBodyLeavesItsColliderStatic) {
    engine::Rigidbody* arrow = Arrow("arrow", {0, 0, 0}, {0, 0, 1}, true);
    engine::GameObject* obj = &arrow->gameObject();
    Frames(5);
    glm::vec3 at = obj->transform().position();
    engine::Destroy(arrow);
    Frames(30);
    EXPECT_EQ(obj->transform().position(), at);
    EXPECT_EQ(HitAt(at - glm::vec3(0, 0, 5), {0, 0, 1}), obj->GetComponent<engine::BoxCollider>());
}

}  // namespace
}  // namespace qf_test
