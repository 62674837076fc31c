// The physics world and its pools are made when the first collider needs them: a scene without
// physics (the home screen) starts without them, and nothing changes for one with colliders.
#include <gtest/gtest.h>

#include "engine/core/MemoryTally.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "PhysicsFixture.h"

namespace {
using engine::MemoryTally;

TEST(LazyWorld, IsMadeByTheFirstColliderNotByInstallFramesOrRays) {
    const int64_t before = MemoryTally::Bytes(MemoryTally::kPhysics);
    engine::Engine e;
    engine::Physics* physics = e.AddSystem(std::make_unique<engine::Physics>());
    for (int i = 0; i < 3; ++i) e.Frame(1.0f / 60.0f);
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{{0, 0, -5}, {0, 0, 1}}, hit, 100));
    EXPECT_EQ(MemoryTally::Bytes(MemoryTally::kPhysics), before) << "no world while nothing needs one";
    EXPECT_EQ(physics->stepCount(), 3u) << "the fixed steps are counted all the same";

    auto* wall = engine::GameObject::Create("Wall");
    wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
    e.Frame(1.0f / 60.0f);
    EXPECT_GT(MemoryTally::Bytes(MemoryTally::kPhysics), before);
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 0, -5}, {0, 0, 1}}, hit, 100));
    EXPECT_EQ(hit.gameObject, wall);
}

}  // namespace
