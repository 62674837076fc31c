// Collision contacts between solid colliders.
#include "PhysicsFixture.h"

#include "engine/core/MemoryTally.h"

namespace qf_test {
namespace {

TEST_F(PhysicsTest, CollisionEnterBetweenTwoDynamicBodiesReachesBoth) {
    std::vector<std::string> journal;
    engine::GameObject* a = Object("a", {-1, 0, 0});
    a->AddComponent<engine::SphereCollider>()->radius = 0.25f;
    engine::Rigidbody* ra = Body(a, 1.0f, false);
    engine::GameObject* b = Object("b", {1, 0, 0});
    b->AddComponent<engine::SphereCollider>()->radius = 0.25f;
    engine::Rigidbody* rbB = Body(b, 1.0f, false);
    ContactRecorder* recA = Recorder(a, &journal);
    ContactRecorder* recB = Recorder(b, &journal);
    ra->SetVelocity({3, 0, 0});
    rbB->SetVelocity({-2, 0, 0});
    Frames(60);

    ASSERT_EQ(recA->collisions.size(), 1u);
    ASSERT_EQ(recB->collisions.size(), 1u);
    const engine::Collision& ca = recA->collisions[0];
    const engine::Collision& cb = recB->collisions[0];
    EXPECT_EQ(ca.gameObject, b);
    EXPECT_EQ(ca.rigidbody, rbB);
    EXPECT_EQ(ca.collider, b->GetComponent<engine::SphereCollider>());
    EXPECT_EQ(cb.gameObject, a);
    EXPECT_EQ(cb.rigidbody, ra);
    // Velocities as they met: a at +3 against b at -2.
    EXPECT_NEAR(ca.relativeVelocity.x, 5.0f, 1e-3f);
    EXPECT_NEAR(cb.relativeVelocity.x, -5.0f, 1e-3f);
    // Each side's normal points from the other towards itself; the point lies between them.
    EXPECT_LT(ca.normal.x, -0.9f);
    EXPECT_GT(cb.normal.x, 0.9f);
    EXPECT_GT(ca.point.x, -1.0f);
    EXPECT_LT(ca.point.x, 1.5f);
    // No bounce: they go on together, keeping their momentum.
    EXPECT_NEAR(ra->velocity().x, 0.5f, 0.05f);
    EXPECT_NEAR(rbB->velocity().x, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, RestingContactEntersOnceUntilLiftedOff) {
    engine::GameObject* ground = Object("Terrain", {0, -0.5f, 0});
    Box(ground, glm::vec3(20, 1, 20));
    engine::GameObject* crate = Object("crate", {0, 1, 0});
    Box(crate, glm::vec3(0.5f));
    Body(crate, 2.0f, true);
    ContactRecorder* rec = Recorder(crate);
    ContactRecorder* groundRec = Recorder(ground);
    Frames(180);
    ASSERT_EQ(rec->collisions.size(), 1u);
    EXPECT_EQ(rec->collisions[0].gameObject, ground);
    EXPECT_EQ(rec->collisions[0].rigidbody, nullptr);
    EXPECT_EQ(groundRec->collisions.size(), 1u);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.02f);
    // Lifted away by hand (a teleport), it falls and lands again: a second enter.
    crate->transform().SetPosition({0, 2, 0});
    crate->GetComponent<engine::Rigidbody>()->SetVelocity(glm::vec3(0));
    Frames(180);
    EXPECT_EQ(rec->collisions.size(), 2u);
}

TEST_F(PhysicsTest, FastBodyDoesNotPassThroughAThinSolid) {
    engine::GameObject* board = Object("board", {0, 0, 10});
    Box(board, glm::vec3(2, 2, 0.02f));
    engine::Rigidbody* arrow = Arrow("arrow", {0, 0, 0}, {0, 0, 1});
    arrow->SetVelocity({0, 0, 150});
    ContactRecorder* rec = Recorder(&arrow->gameObject());
    Frames(30);
    EXPECT_LT(arrow->transform().position().z, 10.0f);
    ASSERT_FALSE(rec->collisions.empty());
    EXPECT_EQ(rec->collisions[0].gameObject, board);
}

TEST_F(PhysicsTest, ChildCollidersFormOneBodyWithTheirParent) {
    // A dumbbell: two spheres on children of one body. It falls as one piece onto the ground,
    // and a contact of either sphere reaches the body's object.
    engine::GameObject* ground = Object("Terrain", {0, -0.5f, 0});
    Box(ground, glm::vec3(20, 1, 20));
    engine::GameObject* bell = Object("bell", {0, 2, 0});
    Body(bell, 1.0f, true);
    for (float x : {-1.0f, 1.0f}) {
        engine::GameObject* end = Object("end", {x, 0, 0}, &bell->transform());
        end->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    }
    ContactRecorder* rec = Recorder(bell);
    Frames(120);
    EXPECT_NEAR(bell->transform().position().y, 0.3f, 0.03f);
    EXPECT_NEAR(bell->transform().position().x, 0.0f, 0.02f);
    EXPECT_FALSE(rec->collisions.empty());
    EXPECT_EQ(rec->collisions[0].gameObject, ground);
}

TEST_F(PhysicsTest, ABodyAddedLaterTakesInTheCollidersBelowIt) {
    // A crate with its collider on a child sits static for a while, then gets a body and falls.
    engine::GameObject* ground = Object("Terrain", {0, -0.5f, 0});
    Box(ground, glm::vec3(20, 1, 20));
    engine::GameObject* crate = Object("crate", {0, 3, 0});
    engine::GameObject* shell = Object("shell", {0, 0, 0}, &crate->transform());
    Box(shell, glm::vec3(0.5f));
    Frames(30);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f);
    engine::Rigidbody* rb = Body(crate, 1.0f, true);
    Frames(120);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.02f);
    // And without it again, the collider stays where the body left it.
    engine::Destroy(rb);
    Frames(1);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject, shell);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
}

// The world is made small (its contact pools sized to a level, not to Bullet's thousands), and a
// scene with more resting contacts than the pools hold still keeps every one of them.
TEST_F(PhysicsTest, AWorldIsSmallAndHoldsMoreContactsThanItsPools) {
    engine_.reset();
    const int64_t before = engine::MemoryTally::Bytes(engine::MemoryTally::kPhysics);
    SetUp();
    EXPECT_LT(engine::MemoryTally::Bytes(engine::MemoryTally::kPhysics) - before, 1 << 20);

    engine::GameObject* ground = Object("Terrain", {0, -0.5f, 0});
    Box(ground, glm::vec3(100, 1, 100));
    std::vector<engine::GameObject*> crates;
    for (int i = 0; i < 300; ++i) {
        crates.push_back(Object("crate" + std::to_string(i), {float(i % 20) * 2 - 19, 0.5f, float(i / 20) * 2 - 15}));
        Box(crates.back(), glm::vec3(0.5f));
        Body(crates.back(), 1.0f, true);
    }
    Frames(120);
    for (engine::GameObject* c : crates) {
        ASSERT_NEAR(c->transform().position().y, 0.25f, 0.02f) << c->name;
    }
}

}  // namespace
}  // namespace qf_test
