#pragma once
// What the physics world keeps for one rigid body while it is in the world.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

class Rigidbody;
struct ColliderSlot;

struct BodySlot {
    Rigidbody* rb = nullptr;
    size_t index = 0;  // position in the world's body list
    // Tells a body that left the world and came back (a new slot) from the one it was.
    uint64_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders
    bool inWorld = false;
    // The body's trigger colliders ride along as one object, whatever their number.
    std::unique_ptr<btCompoundShape> triggerShape;
    std::unique_ptr<btCollisionObject> triggerObj;
    bool triggersInWorld = false;
    std::vector<ColliderSlot*> attached;  // every collider that belongs to the body
    std::vector<ColliderSlot*> solids;    // the shape's parts, in compound child order
    std::vector<ColliderSlot*> triggers;  // the trigger object's parts, in child order
    bool dirty = true;  // rebuilt before the next step or ray cast
    bool localsDirty = false;
    uint64_t version = 0;  // the transform's version when last brought to the world
    // The component's fields the Bullet body was built with.
    bool kinematic = false;
    float mass = 1.0f;
    bool gravity = true;
    // Pose and velocity at the start and the end of the current step (dynamic bodies).
    btTransform pre, post;
    glm::vec3 preVel{0.0f};
    uint64_t contactVersion = 0;  // the transform's version after it was put where it touched
    bool dynamic() const { return !kinematic; }
};

}  // namespace engine
