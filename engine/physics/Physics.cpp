#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDelivery.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/ContactScan.h"
#include "engine/physics/PoseSync.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SweepTest.h"

namespace engine {

// The pieces of a step, each working on the one Bullet world.
struct Physics::Impl {
    // world and pairs come first because the members below hold references to them; members are
    // destroyed in reverse, so both outlive their users.
    BulletWorld world;
    ContactPairs pairs;
    PoseSync poses{world};
    SweepTest sweeps{world, pairs};
    ContactScan scan{world, pairs};
    ContactDelivery delivery{world};
};

Physics* Physics::instance_ = nullptr;

// The Bullet world and its pools (a few megabytes) are made when the first collider, body or ray
// needs them: a screen without physics (the home screen) starts and draws without them.
Physics::Physics() { instance_ = this; }

Physics::Impl& Physics::World() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    return *impl_;
}

Physics::~Physics() {
    impl_.reset();
    if (instance_ == this) instance_ = nullptr;
}

Physics* Physics::Instance() { return instance_; }

void Physics::WarnNotInstalled(const std::string& objectName) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("Physics: '" + objectName + "' has a collider or rigid body but no physics world is installed");
}

void Physics::Add(Collider* c) { World().world.AddCollider(c); }

void Physics::Remove(Collider* c) {
    ColliderSlot* s = BulletWorld::SlotOf(c);
    // No slot means the collider is not in the world, so a repeated removal does nothing.
    if (!s) return;
    impl_->pairs.Forget(c);
    impl_->world.RemoveCollider(*s);
}

void Physics::Add(Rigidbody* rb) { World().world.AddBody(rb); }

void Physics::Remove(Rigidbody* rb) {
    BodySlot* b = BulletWorld::SlotOf(rb);
    if (!b) return;
    // Must run before RemoveBody, while the slot still lists its colliders. With their pairs
    // forgotten, they can report enter again if the body returns.
    for (ColliderSlot* s : b->attached) impl_->pairs.Forget(s->c);
    impl_->delivery.Forget(rb);
    impl_->world.RemoveBody(*b);
}

Rigidbody* Physics::AttachedBody(const Collider* c) const {
    const ColliderSlot* s = BulletWorld::SlotOf(c);
    if (!s) return nullptr;
    if (s->body) return s->body->rb;
    // Added this frame and not placed yet: the body it will join.
    const BodySlot* b = impl_ ? impl_->world.FindBody(c) : nullptr;
    return b ? b->rb : nullptr;
}

void Physics::OnPhysics(float dt) {
    if (dt > 0) accumulator_ += double(dt);
    int n = 0;
    // The small tolerance absorbs rounding. A 0.05 s frame is three steps, but kFixedStep as a
    // float is slightly above 1/60, so after two steps the remainder falls about 2e-9 short and
    // the third would slip to the next frame.
    while (accumulator_ + 1e-7 >= double(kFixedStep) && n < kMaxStepsPerFrame) {
        accumulator_ -= double(kFixedStep);
        Step();
        ++n;
    }
    // A frame that asks for more than the cap drops the surplus rather than falling behind.
    if (accumulator_ >= double(kFixedStep)) accumulator_ = std::fmod(accumulator_, double(kFixedStep));
    // A step taken within the tolerance leaves a tiny negative remainder, which is cleared here.
    if (accumulator_ < 0) accumulator_ = 0;
}

void Physics::Step() {
    if (!impl_) {  // nothing in the world yet: nothing moves or touches
        ++steps_;
        return;
    }
    Impl& im = *impl_;
    im.poses.SceneToWorld(true);
    im.poses.RecordStepStart();
    im.world.dynamics().stepSimulation(kFixedStep, 0);
    ++steps_;

    im.pairs.BeginStep();
    im.delivery.BeginStep();
    im.poses.WorldToScene();
    im.sweeps.SweepMovedBodies();
    im.scan.ScanManifolds();
    im.pairs.EndStep();

    // Callbacks may destroy anything, add colliders or cast rays: the enters are handed over first.
    im.delivery.Deliver(im.pairs.TakeEnters());
    im.delivery.ResumePosedBodies();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Physics* p = Instance();
    if (!p) {
        static bool warned = false;
        if (!warned) Log::Warning("Physics::Raycast: no physics world is installed; nothing is hit");
        warned = true;
        return false;
    }
    return p->RaycastWorld(ray, hit, maxDistance);
}

bool Physics::RaycastWorld(const Ray& ray, RaycastHit& hit, float maxDistance) {
    if (!impl_) return false;  // nothing in the world yet: nothing to hit
    Impl& im = *impl_;
    float len = glm::length(ray.direction);
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    glm::vec3 dir = ray.direction / len;
    // "Any distance": far beyond any scene, short enough for float precision.
    float dist = std::isfinite(maxDistance) ? maxDistance : 1.0e5f;
    im.poses.SceneToWorld(false);

    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int child = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * dist);
    Closest cb(from, to);
    im.world.dynamics().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = im.world.ColliderOf(cb.m_collisionObject, cb.child);
    if (!c) return false;
    hit.collider = c;
    hit.rigidbody = AttachedBody(c);
    hit.gameObject = &c->gameObject();
    hit.point = ToGlm(cb.m_hitPointWorld);
    glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
    hit.distance = float(cb.m_closestHitFraction) * dist;
    return true;
}

}  // namespace engine
