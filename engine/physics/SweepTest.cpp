/*
 * Sweeps the colliders of each dynamic body from the pose before the step to the pose after it.
 * Colliders that barely moved, or that cannot be swept, are passed over. For the others a Bullet
 * callback fills one shared hit list, which is emptied before each sweep and read right after it.
 * Each hit then updates the pair list: it lowers the fraction of an enter, keeps a pair or adds a
 * new enter.
 */
#include "engine/physics/SweepTest.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ContactPairs.h"

namespace engine {
namespace {

// Gathers every collider a convex sweep meets, other than those of the swept body itself.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    const BulletWorld* world;
    const BodySlot* self;
    std::vector<SweepTest::Hit>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        // The user index tells what the user pointer points to, so it must be tested before the
        // pointer is compared or cast.
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == BulletWorld::kBodyObject || o->getUserIndex() == BulletWorld::kBodyTriggers)
            return o->getUserPointer() != self;
        if (o->getUserIndex() == BulletWorld::kColliderObject)
            return static_cast<const ColliderSlot*>(o->getUserPointer())->body != self;
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* other = world->ColliderOf(r.m_hitCollisionObject, child);
        if (other) {
            glm::vec3 n = ToGlm(normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                         r.m_hitNormalLocal);
            out->push_back({other, float(r.m_hitFraction), ToGlm(r.m_hitPointLocal), n});
        }
        return 1.0f;  // keep every hit, not only the closest
    }
};

}  // namespace

void SweepTest::SweepMovedBodies() {
    for (auto& b : world_.bodies())
        if (b->inWorld && b->dynamic()) SweepBody(*b);
}

void SweepTest::SweepBody(BodySlot& b) {
    float moved = (b.post.getOrigin() - b.pre.getOrigin()).length();
    // The shortest path matters: q and -q are the same rotation, and a plain angle could report
    // nearly a full turn between them.
    float turned = b.pre.getRotation().angleShortestPath(b.post.getRotation());
    for (ColliderSlot* s : b.attached) {
        if (!NeedsSweep(*s, moved, turned)) continue;
        CollectHits(b, *s);
        for (const Hit& h : hits_) RecordHit(b, *s, h);
    }
}

// Both limits must hold for a skip: with minHalf 0.1, a move of 0.04 and a turn of 0.02 radians is
// skipped, but a turn of 0.06 is swept however short the move.
bool SweepTest::NeedsSweep(const ColliderSlot& s, float moved, float turned) {
    if (!s.shape) return false;
    // Motion well inside the shape is seen by the ordinary contacts.
    if (moved < 0.5f * s.minHalf && turned < 0.05f) return false;
    if (!s.shape->isConvex()) {
        if (!warnedConcave_) Log::Warning("Physics: a moving mesh collider is not convex; its sweep is skipped");
        warnedConcave_ = true;
        return false;
    }
    return true;
}

void SweepTest::CollectHits(BodySlot& b, ColliderSlot& s) {
    hits_.clear();
    SweepCollector cb;
    cb.world = &world_;
    cb.self = &b;
    cb.out = &hits_;
    btTransform from = b.pre * s.local, to = b.post * s.local;
    // The cast relies on NeedsSweep having turned away null and non-convex shapes.
    world_.dynamics().convexSweepTest(static_cast<btConvexShape*>(s.shape.get()), from, to, cb, 0.0f);
}

void SweepTest::RecordHit(BodySlot& b, ColliderSlot& s, const Hit& h) {
    ContactPairs::Key k = ContactPairs::MakeKey(s.c, h.other);
    // Looked up before the Listed test, which would return too early to lower the fraction: hits
    // at 0.6 and then 0.4 leave 0.4.
    if (ContactEvent* existing = pairs_.FindEnter(k)) {
        // Met again in this step: the enter keeps the earliest touch its own sweep found.
        if (existing->swept == b.rb && h.fraction < existing->fraction) existing->fraction = h.fraction;
        return;
    }
    if (pairs_.Listed(k)) return;
    // Kept before the WasTouching test, so a pair that goes on touching stays listed without a
    // second enter.
    pairs_.Keep(k);
    if (pairs_.WasTouching(k)) return;
    ContactEvent e;
    e.a = s.c;
    e.b = h.other;
    e.swept = b.rb;
    e.sweptSerial = b.serial;
    e.fraction = h.fraction;
    e.trigger = s.trigger || h.other->isTrigger;
    e.hasPose = true;
    e.point = h.point;
    e.normal = h.normal;
    e.relativeVelocity = b.preVel - BulletWorld::VelocityOf(h.other);
    pairs_.AddEnter(e);
}

}  // namespace engine
