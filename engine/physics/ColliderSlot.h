#pragma once
// What the physics world keeps for one collider while it is in the world.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

struct BodySlot;

struct ColliderSlot {
    Collider* c = nullptr;
    size_t index = 0;          // position in the world's collider list
    BodySlot* body = nullptr;  // the body it belongs to, null when static
    std::unique_ptr<btCollisionShape> shape;
    bool shapeConvexOnly = false;
    float minHalf = 0.01f;  // the shape's smallest half extent, metres
    std::unique_ptr<btCollisionObject> obj;  // its own world object (static colliders only)
    bool objInWorld = false;
    bool inCompound = false;
    btTransform local = btTransform::getIdentity();  // pose relative to the body
    uint64_t version = 0;  // the transform's version when last brought to the world
    uint64_t chain = 0;    // the parent chain then
    glm::vec3 scale{1.0f};  // the world scale the shape was built for
    // The transform's local values when `local` was last computed (a child of the body whose
    // own values did not change keeps its offset while the body moves).
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1, 0, 0, 0};
    glm::vec3 localScale{1.0f};
    bool trigger = false;  // isTrigger and the shape key when last placed
    Collider::ShapeKey key;
};

}  // namespace engine
