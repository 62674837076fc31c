#pragma once
// The Bullet side of the physics world: the dynamics world, a slot for every collider and body in
// it, and the building of their Bullet objects.
//
// A collider is placed into the body found on its object or the nearest parent that has one, or
// else into the world as a static collider. A body's solid colliders make its shape (the
// collider's own shape when there is one and it sits at the body's origin, else a compound), its
// triggers one trigger object that moves with it. Building waits for the next step or ray cast,
// once the code that added a component has set its fields.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/BodySlot.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderSlot.h"

namespace engine {

class Collider;
class Rigidbody;

class BulletWorld {
public:
    // What a Bullet object's user index says its user pointer is.
    static constexpr int kColliderObject = 1;  // a static collider's ColliderSlot
    static constexpr int kBodyObject = 2;      // a body's BodySlot
    static constexpr int kBodyTriggers = 3;    // the BodySlot of the body the triggers ride on

    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    static BodySlot* SlotOf(const Rigidbody* rb);
    static ColliderSlot* SlotOf(const Collider* c);
    // The body a placed collider belongs to; null for a static or unplaced one.
    static const BodySlot* OwnerOf(const Collider* c);
    // The velocity of a collider's body at the start of the step (zero when static).
    static glm::vec3 VelocityOf(const Collider* c);
    // The collider a Bullet object (and compound child or triangle index) stands for.
    Collider* ColliderOf(const btCollisionObject* o, int child) const;
    // The body a collider would join now: its object's or the nearest parent's.
    BodySlot* FindBody(const Collider* c) const;

    btDiscreteDynamicsWorld& dynamics() { return world_; }
    btCollisionDispatcher& dispatcher() { return dispatcher_; }
    const std::vector<std::unique_ptr<ColliderSlot>>& colliders() const { return colliders_; }
    const std::vector<std::unique_ptr<BodySlot>>& bodies() const { return bodies_; }

    // Registration. A removed body's colliders stay in the scene as static ones (or join a body
    // further up) at the next placement.
    void AddCollider(Collider* c);
    void RemoveCollider(ColliderSlot& s);
    void AddBody(Rigidbody* rb);
    void RemoveBody(BodySlot& b);

    // Places the colliders added since the last step or ray cast.
    void PlaceAdded();
    // Moves the colliders whose body may have changed into the body they now belong to.
    void Reattach();
    // True when a collider's trigger flag or shape fields changed since it was placed.
    // Inline: asked of every collider before every step and ray cast.
    static bool FieldsChanged(const ColliderSlot& s) { return s.c->isTrigger != s.trigger || !(s.c->Key() == s.key); }
    // Takes a collider out and places it again, with a new shape when rebuildShape.
    void Replace(ColliderSlot& s, bool rebuildShape);

    // Builds (or rebuilds) a body's Bullet body and trigger object from its attached colliders.
    void BuildBody(BodySlot& b);
    // Puts a body and its triggers at a pose; a dynamic teleport also resets its interpolation.
    void MoveBody(BodySlot& b, const btTransform& pose, bool dynamicTeleport);

    // The collider's pose relative to its body, remembered with the local values it came from.
    static void ComputeLocal(ColliderSlot& s, const btTransform& bodyInverse);
    // Identifies the chain of parents, so a re-parenting is noticed without searching for bodies.
    // Inline: asked of every collider that moved.
    static uint64_t ParentChain(const Transform& t) {
        uint64_t h = 0;
        for (const Transform* p = t.parent(); p; p = p->parent()) h = h * 1000003u ^ reinterpret_cast<uintptr_t>(p);
        return h;
    }

private:
    void RemoveBodyFromWorld(BodySlot& b);
    bool BuildShape(ColliderSlot& s, bool convexOnly);
    void Unplace(ColliderSlot& s);
    void Place(ColliderSlot& s);
    void AddStatic(ColliderSlot& s, btTransform pose);
    void BuildTriggers(BodySlot& b, const btTransform& pose);
    // The steps of BuildBody.
    static btTransform StartPose(const BodySlot& b);
    static void SortAttached(BodySlot& b, const btTransform& bodyInverse);
    static btCollisionShape* SolidShape(BodySlot& b);
    static void SetShapeAndMass(BodySlot& b, btCollisionShape* shape);
    static void SetMotion(BodySlot& b, const btTransform& pose, const btCollisionShape& shape);
    void AddBodyToWorld(BodySlot& b);

    // A level touches a few dozen contact pairs at most; the pools hold that many and the rare
    // pair beyond them is allocated on its own (Bullet's default pools of 4096 each are ~4 MB,
    // all of it written when the world is made).
    static constexpr int kPoolManifolds = 256;
    static constexpr int kPoolAlgorithms = 256;
    static btDefaultCollisionConstructionInfo PoolSizes();
    btDefaultCollisionConfiguration config_{PoolSizes()};
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<ColliderSlot*> reattach_;  // colliders whose body may have changed
    std::vector<ColliderSlot*> pending_;   // added, placed at the next step or ray cast
    uint64_t lastSerial_ = 0;
};

}  // namespace engine
