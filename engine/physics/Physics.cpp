#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// What a Bullet object's user pointer is: a static collider, a body, or a body's triggers.
enum SlotKind { kColliderObject = 1, kBodyObject = 2, kBodyTriggers = 3 };

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

btTransform TransformPose(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

bool FinitePose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

// Identifies the chain of parents, so a re-parenting is noticed without searching for bodies.
uint64_t ParentChain(const Transform& t) {
    uint64_t h = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) h = h * 1000003u ^ reinterpret_cast<uintptr_t>(p);
    return h;
}

float SmallestHalfExtent(const btCollisionShape& shape) {
    btVector3 lo, hi;
    btTransform id;
    id.setIdentity();
    shape.getAabb(id, lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    return std::max(std::min({half.x(), half.y(), half.z()}), 1e-4f);
}

}  // namespace

struct BodySlot;

struct ColliderSlot {
    Collider* c = nullptr;
    size_t index = 0;
    BodySlot* body = nullptr;  // the body it belongs to, null when static
    std::unique_ptr<btCollisionShape> shape;
    bool shapeConvexOnly = false;
    float minHalf = 0.01f;
    std::unique_ptr<btCollisionObject> obj;  // its own world object (static colliders only)
    bool objInWorld = false;
    bool inCompound = false;
    btTransform local = btTransform::getIdentity();  // pose relative to the body
    uint64_t version = 0;
    uint64_t chain = 0;
    glm::vec3 scale{1.0f};
    // The transform's local values when `local` was last computed (a child of the body whose
    // own values did not change keeps its offset while the body moves).
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1, 0, 0, 0};
    glm::vec3 localScale{1.0f};
    bool trigger = false;
    Collider::ShapeKey key;
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    size_t index = 0;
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
    bool dirty = true;
    bool localsDirty = false;
    uint64_t version = 0;
    bool kinematic = false;
    float mass = 1.0f;
    bool gravity = true;
    btTransform pre, post;
    glm::vec3 preVel{0.0f};
    uint64_t contactVersion = 0;
    bool dynamic() const { return !kinematic; }
};

namespace {

struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const = default;
};
PairKey MakeKey(const Collider* x, const Collider* y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

struct ContactEvent {
    Collider* a = nullptr;  // the moving side when swept
    Collider* b = nullptr;
    Rigidbody* swept = nullptr;
    float fraction = 0;
    bool trigger = false;
    bool hasPose = false;
    glm::vec3 posePosition{0.0f};
    glm::quat poseRotation{1, 0, 0, 0};
    glm::vec3 point{0.0f};
    glm::vec3 normal{0, 1, 0};  // towards a
    glm::vec3 relativeVelocity{0.0f};  // a minus b
};

struct SweepHit {
    Collider* other;
    float fraction;
    glm::vec3 point;
    glm::vec3 normal;
};

}  // namespace

struct Physics::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<ColliderSlot*> reattach;  // colliders whose body may have changed
    std::vector<ColliderSlot*> pending;  // added, placed at the next step or ray cast
    std::vector<PairKey> pairs;  // touching after the last step, sorted
    std::vector<PairKey> nextPairs;
    std::vector<ContactEvent> events;
    std::vector<SweepHit> hits;
    std::vector<Rigidbody*> posed;
    bool warnedConcaveSweep = false;

    Impl() {
        world.setGravity(ToBt(Physics::gravity()));
        world.setForceUpdateAllAabbs(false);  // static colliders are refreshed when they move
    }

    ~Impl() {
        for (auto& b : bodies) {
            RemoveBodyFromWorld(*b);
            b->rb->slot_ = nullptr;
        }
        for (auto& s : colliders) {
            if (s->objInWorld) world.removeCollisionObject(s->obj.get());
            s->c->slot_ = nullptr;
        }
    }

    static BodySlot* SlotOf(const Rigidbody* rb) { return static_cast<BodySlot*>(rb->slot_); }
    static ColliderSlot* SlotOf(const Collider* c) { return static_cast<ColliderSlot*>(c->slot_); }

    BodySlot* FindBody(const Collider* c) const {
        for (const Transform* t = &c->transform(); t; t = t->parent())
            for (auto& comp : t->gameObject().components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                    if (rb->slot_) return SlotOf(rb);
        return nullptr;
    }

    void RemoveBodyFromWorld(BodySlot& b) {
        if (b.inWorld) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        if (b.triggersInWorld) {
            world.removeCollisionObject(b.triggerObj.get());
            b.triggersInWorld = false;
        }
    }

    void MoveBody(BodySlot& b, const btTransform& pose, bool dynamicTeleport) {
        if (!FinitePose(pose)) {
            Log::Warning("Physics: '" + b.rb->gameObject().name + "' was moved to a non-finite pose; the body stays put");
            return;
        }
        b.body->setWorldTransform(pose);
        if (dynamicTeleport) b.body->setInterpolationWorldTransform(pose);
        if (b.inWorld) world.updateSingleAabb(b.body.get());
        if (b.triggerObj) {
            b.triggerObj->setWorldTransform(pose);
            if (b.triggersInWorld) world.updateSingleAabb(b.triggerObj.get());
        }
    }

    static void ComputeLocal(ColliderSlot& s, const btTransform& bodyInverse) {
        const Transform& t = s.c->transform();
        s.local = bodyInverse * ColliderPose(*s.c);
        s.localPos = t.localPosition();
        s.localRot = t.localRotation();
        s.localScale = t.localScale();
    }

    // False when the collider's offset from its body cannot have changed.
    static bool LocalMayHaveChanged(const ColliderSlot& s) {
        const Transform& t = s.c->transform();
        const Transform* bt = &s.body->rb->transform();
        if (&t == bt) return false;  // on the body's own object: only the centre, a field
        return t.parent() != bt || t.localPosition() != s.localPos || t.localRotation() != s.localRot ||
               t.localScale() != s.localScale;
    }

    bool BuildShape(ColliderSlot& s, bool convexOnly) {
        glm::vec3 scale = s.c->transform().lossyScale();
        if (s.shape && s.shapeConvexOnly == convexOnly && glm::all(glm::epsilonEqual(scale, s.scale, 1e-5f)))
            return true;
        if (s.objInWorld) {
            world.removeCollisionObject(s.obj.get());
            s.objInWorld = false;
        }
        if (s.obj) s.obj->setCollisionShape(nullptr);
        s.shape = s.c->CreateShape(scale, convexOnly);
        s.shapeConvexOnly = convexOnly;
        s.scale = scale;
        if (s.shape) s.minHalf = SmallestHalfExtent(*s.shape);
        return s.shape != nullptr;
    }

    // Takes a collider out of the world and out of its body.
    void Unplace(ColliderSlot& s) {
        if (s.objInWorld) {
            world.removeCollisionObject(s.obj.get());
            s.objInWorld = false;
        }
        if (BodySlot* b = s.body) {
            b->attached.erase(std::remove(b->attached.begin(), b->attached.end(), &s), b->attached.end());
            // The body's shapes may point into this collider's shape: take the body out until it is rebuilt.
            RemoveBodyFromWorld(*b);
            b->solids.clear();
            b->triggers.clear();
            if (b->body) {
                if (!b->placeholder) b->placeholder = std::make_unique<btSphereShape>(0.05f);
                b->body->setCollisionShape(b->placeholder.get());
            }
            if (b->triggerObj) b->triggerObj->setCollisionShape(nullptr);
            b->compound.reset();
            b->triggerShape.reset();
            b->dirty = true;
        }
        s.inCompound = false;
        s.body = nullptr;
    }

    void AddStatic(ColliderSlot& s, btTransform pose) {
        if (!FinitePose(pose)) {
            Log::Warning("Physics: '" + s.c->gameObject().name + "' has a non-finite pose; its collider starts at the origin");
            pose.setIdentity();
        }
        if (!s.obj) {
            s.obj = std::make_unique<btCollisionObject>();
            s.obj->setUserIndex(kColliderObject);
            s.obj->setUserPointer(&s);
        }
        s.obj->setCollisionShape(s.shape.get());
        int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        s.obj->setWorldTransform(pose);
        s.obj->setInterpolationWorldTransform(pose);
        // Static colliders never meet each other and are not woken: only moving bodies test them.
        s.obj->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        s.obj->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(s.obj.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        s.objInWorld = true;
    }

    // Puts a collider into the world: into its body when it has one, else as a static collider.
    void Place(ColliderSlot& s) {
        BodySlot* b = FindBody(s.c);
        const Transform& t = s.c->transform();
        s.version = t.version();
        s.chain = ParentChain(t);
        if (!BuildShape(s, b != nullptr)) return;
        if (b) {
            s.body = b;
            b->attached.push_back(&s);
            b->dirty = true;  // the body places it
        } else {
            AddStatic(s, ColliderPose(*s.c));
        }
    }

    void BuildTriggers(BodySlot& b, const btTransform& pose) {
        std::unique_ptr<btCompoundShape> old = std::move(b.triggerShape);
        if (b.triggers.empty()) {
            if (b.triggerObj) b.triggerObj->setCollisionShape(nullptr);
            return;
        }
        b.triggerShape = std::make_unique<btCompoundShape>(true, int(b.triggers.size()));
        for (ColliderSlot* s : b.triggers) b.triggerShape->addChildShape(s->local, s->shape.get());
        if (!b.triggerObj) {
            b.triggerObj = std::make_unique<btCollisionObject>();
            b.triggerObj->setUserIndex(kBodyTriggers);
            b.triggerObj->setUserPointer(&b);
        }
        b.triggerObj->setCollisionShape(b.triggerShape.get());
        b.triggerObj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        b.triggerObj->forceActivationState(DISABLE_DEACTIVATION);
        b.triggerObj->setWorldTransform(pose);
        b.triggerObj->setInterpolationWorldTransform(pose);
        if (b.dynamic())  // a moving body's triggers meet static colliders too
            world.addCollisionObject(b.triggerObj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        else
            world.addCollisionObject(b.triggerObj.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        b.triggersInWorld = true;
    }

    void BuildBody(BodySlot& b) {
        RemoveBodyFromWorld(b);
        Rigidbody* rb = b.rb;
        const Transform& t = rb->transform();
        btTransform pose = TransformPose(t);
        if (!FinitePose(pose)) {
            Log::Warning("Physics: '" + rb->gameObject().name + "' has a non-finite pose; its body starts at the origin");
            pose.setIdentity();
        }
        btTransform inv = pose.inverse();
        b.solids.clear();
        b.triggers.clear();
        for (ColliderSlot* s : b.attached) {
            ComputeLocal(*s, inv);
            s->inCompound = !s->trigger;
            (s->inCompound ? b.solids : b.triggers).push_back(s);
        }
        std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
        btCollisionShape* shape = nullptr;
        if (b.solids.empty()) {
            if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = b.placeholder.get();
        } else if (b.solids.size() == 1 && IsIdentity(b.solids[0]->local)) {
            shape = b.solids[0]->shape.get();
        } else {
            b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
            for (ColliderSlot* s : b.solids) b.compound->addChildShape(s->local, s->shape.get());
            shape = b.compound.get();
        }
        b.kinematic = rb->isKinematic;
        b.mass = rb->mass;
        b.gravity = rb->useGravity;
        float m = b.kinematic ? 0.0f : std::max(rb->mass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (m > 0) shape->calculateLocalInertia(m, inertia);
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo ci(m, nullptr, shape, inertia);
            ci.m_friction = 0.5f;
            b.body = std::make_unique<btRigidBody>(ci);
            b.body->setUserIndex(kBodyObject);
            b.body->setUserPointer(&b);
        } else {
            b.body->setCollisionShape(shape);
            b.body->setMassProps(m, inertia);
        }
        oldCompound.reset();
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        int cf = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.kinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.body->setCollisionFlags(cf);
        b.body->setGravity(b.gravity && !b.kinematic ? ToBt(Physics::gravity()) : btVector3(0, 0, 0));
        b.body->updateInertiaTensor();
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        if (b.kinematic) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.body->setCcdMotionThreshold(0);
        } else {
            b.body->setLinearVelocity(ToBt(rb->velocity_));
            b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
            if (!b.solids.empty()) {
                float h = SmallestHalfExtent(*shape);
                b.body->setCcdMotionThreshold(h);
                b.body->setCcdSweptSphereRadius(h * 0.8f);
            }
        }
        rb->velocityDirty_ = false;
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        const bool solid = !b.solids.empty();
        if (b.kinematic)
            world.addRigidBody(b.body.get(), btBroadphaseProxy::StaticFilter,
                               solid ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter : 0);
        else
            world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, solid ? btBroadphaseProxy::AllFilter : 0);
        b.inWorld = true;
        BuildTriggers(b, pose);
        b.dirty = false;
        b.localsDirty = false;
        b.version = t.version();
        for (ColliderSlot* s : b.attached) s->version = s->c->transform().version();
    }

    // Brings the world up to date with the scene: attachments, shapes and moved transforms.
    void Sync(bool beforeStep) {
        if (!pending.empty()) {
            std::vector<ColliderSlot*> now;
            now.swap(pending);
            for (ColliderSlot* s : now) {
                s->trigger = s->c->isTrigger;
                s->key = s->c->Key();
                Unplace(*s);
                Place(*s);
            }
        }
        if (!reattach.empty()) {
            std::vector<ColliderSlot*> now;
            now.swap(reattach);
            std::sort(now.begin(), now.end());
            now.erase(std::unique(now.begin(), now.end()), now.end());
            for (ColliderSlot* s : now) {
                if (s->shape && FindBody(s->c) == s->body) continue;
                Unplace(*s);
                Place(*s);
            }
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderSlot& s = *colliders[i];
            Collider* c = s.c;
            if (c->isTrigger != s.trigger || !(c->Key() == s.key)) {
                s.trigger = c->isTrigger;
                s.key = c->Key();
                Unplace(s);
                s.shape.reset();
                Place(s);
                continue;
            }
            const Transform& t = c->transform();
            uint64_t v = t.version();
            if (v == s.version) continue;
            s.version = v;
            uint64_t chain = ParentChain(t);
            if (chain != s.chain) {
                s.chain = chain;
                if (FindBody(c) != s.body) {
                    Unplace(s);
                    Place(s);
                    continue;
                }
            }
            if (!glm::all(glm::epsilonEqual(t.lossyScale(), s.scale, 1e-5f)) || !s.shape) {
                Unplace(s);
                Place(s);
                continue;
            }
            if (s.body) {
                if (LocalMayHaveChanged(s)) s.body->localsDirty = true;
            } else if (s.objInWorld) {
                btTransform pose = ColliderPose(*c);
                if (!FinitePose(pose)) {
                    Log::Warning("Physics: '" + c->gameObject().name + "' was moved to a non-finite pose; its collider stays put");
                    continue;
                }
                s.obj->setWorldTransform(pose);
                world.updateSingleAabb(s.obj.get());
            }
        }
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            Rigidbody* rb = b.rb;
            if (rb->isKinematic != b.kinematic || rb->mass != b.mass || rb->useGravity != b.gravity) b.dirty = true;
            if (b.dirty) BuildBody(b);
            const Transform& t = rb->transform();
            uint64_t v = t.version();
            if (v != b.version || b.localsDirty) {
                btTransform pose = TransformPose(t);
                if (b.localsDirty) {
                    btTransform inv = pose.inverse();
                    bool shapeChanged = false;
                    for (ColliderSlot* s : b.attached) {
                        btTransform before = s->local;
                        ComputeLocal(*s, inv);
                        if (!SameTransform(before, s->local)) shapeChanged = true;
                    }
                    if (shapeChanged) BuildBody(b);
                }
                if (v != b.version) MoveBody(b, pose, b.dynamic());
                b.version = v;
                b.localsDirty = false;
            }
            if (rb->velocityDirty_) {
                rb->velocityDirty_ = false;
                if (b.dynamic()) {
                    b.body->setLinearVelocity(ToBt(rb->velocity_));
                    b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
                }
            }
            if (beforeStep && rb->pendingForce_ != glm::vec3(0.0f)) {
                if (b.dynamic()) b.body->applyCentralForce(ToBt(rb->pendingForce_));
                rb->pendingForce_ = glm::vec3(0.0f);
            }
        }
    }

    Collider* ColliderOf(const btCollisionObject* o, int child) const {
        if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer())->c;
        if (o->getUserIndex() == kBodyObject || o->getUserIndex() == kBodyTriggers) {
            auto* b = static_cast<BodySlot*>(o->getUserPointer());
            const auto& parts = o->getUserIndex() == kBodyObject ? b->solids : b->triggers;
            if (parts.empty()) return nullptr;
            if (child >= 0 && size_t(child) < parts.size()) return parts[size_t(child)]->c;
            return parts[0]->c;
        }
        return nullptr;
    }

    static const BodySlot* OwnerOf(const Collider* c) { return SlotOf(c) ? SlotOf(c)->body : nullptr; }

    static glm::vec3 VelocityOf(const Collider* c) {
        const BodySlot* b = OwnerOf(c);
        if (!b || !b->body) return glm::vec3(0.0f);
        return b->dynamic() ? b->preVel : ToGlm(b->body->getLinearVelocity());
    }

    bool WasTouching(const PairKey& k) const { return std::binary_search(pairs.begin(), pairs.end(), k); }
    bool Listed(const PairKey& k) const { return std::find(nextPairs.begin(), nextPairs.end(), k) != nextPairs.end(); }

    struct SweepCollector : btCollisionWorld::ConvexResultCallback {
        const Impl* impl;
        const BodySlot* self;
        std::vector<SweepHit>* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ConvexResultCallback::needsCollision(proxy)) return false;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kBodyObject || o->getUserIndex() == kBodyTriggers) return o->getUserPointer() != self;
            if (o->getUserIndex() == kColliderObject)
                return static_cast<const ColliderSlot*>(o->getUserPointer())->body != self;
            return false;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* other = impl->ColliderOf(r.m_hitCollisionObject, child);
            if (other) {
                glm::vec3 n = ToGlm(normalInWorldSpace ? r.m_hitNormalLocal
                                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                             r.m_hitNormalLocal);
                out->push_back({other, float(r.m_hitFraction), ToGlm(r.m_hitPointLocal), n});
            }
            return 1.0f;  // keep every hit, not only the closest
        }
    };

    void SweepBody(BodySlot& b) {
        btVector3 moved = b.post.getOrigin() - b.pre.getOrigin();
        float turned = b.pre.getRotation().angleShortestPath(b.post.getRotation());
        for (ColliderSlot* s : b.attached) {
            if (!s->shape) continue;
            // Motion well inside the shape is seen by the ordinary contacts.
            if (moved.length() < 0.5f * s->minHalf && turned < 0.05f) continue;
            if (!s->shape->isConvex()) {
                if (!warnedConcaveSweep) Log::Warning("Physics: a moving mesh collider is not convex; its sweep is skipped");
                warnedConcaveSweep = true;
                continue;
            }
            hits.clear();
            SweepCollector cb;
            cb.impl = this;
            cb.self = &b;
            cb.out = &hits;
            btTransform from = b.pre * s->local, to = b.post * s->local;
            world.convexSweepTest(static_cast<btConvexShape*>(s->shape.get()), from, to, cb, 0.0f);
            for (const SweepHit& h : hits) {
                PairKey k = MakeKey(s->c, h.other);
                ContactEvent* existing = nullptr;
                for (auto& e : events)
                    if (MakeKey(e.a, e.b) == k) existing = &e;
                if (existing) {
                    if (existing->swept == b.rb && h.fraction < existing->fraction) existing->fraction = h.fraction;
                    continue;
                }
                if (Listed(k)) continue;
                nextPairs.push_back(k);
                if (WasTouching(k)) continue;
                ContactEvent e;
                e.a = s->c;
                e.b = h.other;
                e.swept = b.rb;
                e.fraction = h.fraction;
                e.trigger = s->trigger || h.other->isTrigger;
                e.hasPose = true;
                e.point = h.point;
                e.normal = h.normal;
                e.relativeVelocity = b.preVel - VelocityOf(h.other);
                events.push_back(e);
            }
        }
    }

    void ScanManifolds() {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int nc = m->getNumContacts();
            if (nc == 0) continue;
            int best = 0;
            for (int j = 1; j < nc; ++j)
                if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
            const btManifoldPoint& p = m->getContactPoint(best);
            Collider* c0 = ColliderOf(m->getBody0(), p.m_index0);
            Collider* c1 = ColliderOf(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const BodySlot* o0 = OwnerOf(c0);
            if (o0 && o0 == OwnerOf(c1)) continue;
            PairKey k = MakeKey(c0, c1);
            if (Listed(k)) continue;
            const bool touch = p.getDistance() <= 0.0f;
            if (!touch) {
                if (WasTouching(k)) nextPairs.push_back(k);  // still within the contact margin
                continue;
            }
            nextPairs.push_back(k);
            if (WasTouching(k)) continue;
            ContactEvent e;
            e.a = c0;
            e.b = c1;
            e.trigger = c0->isTrigger || c1->isTrigger;
            e.point = ToGlm(p.getPositionWorldOnB());
            e.normal = ToGlm(p.m_normalWorldOnB);
            e.relativeVelocity = VelocityOf(c0) - VelocityOf(c1);
            events.push_back(e);
        }
    }

    static bool Live(const Collider* c) { return c->slot_ != nullptr && !c->IsMarkedForDestroy(); }

    static void Receivers(const Collider* c, std::vector<Ref<Component>>& out) {
        out.clear();
        GameObject& g = c->gameObject();
        for (auto& comp : g.components()) out.emplace_back(comp.get());
        if (const BodySlot* b = OwnerOf(c))
            if (&b->rb->gameObject() != &g)
                for (auto& comp : b->rb->gameObject().components()) out.emplace_back(comp.get());
    }

    void ApplyContactPose(Rigidbody* rb, const glm::vec3& p, const glm::quat& q) {
        BodySlot* b = SlotOf(rb);
        if (!b || !b->dynamic() || rb->isKinematic) return;
        Transform& t = rb->transform();
        t.SetPosition(p);
        t.SetRotation(q);
        MoveBody(*b, btTransform(ToBt(q), ToBt(p)), true);
        b->version = t.version();
        b->contactVersion = b->version;
        if (std::find(posed.begin(), posed.end(), rb) == posed.end()) posed.push_back(rb);
    }

    void Deliver(const ContactEvent& e) {
        if (!Live(e.a) || !Live(e.b)) return;
        if (e.swept && !e.swept->slot_) return;  // its body is gone: it touched nothing more
        if (e.hasPose && e.swept) {
            const BodySlot* b = SlotOf(e.swept);
            btTransform pose;
            pose.setOrigin(b->pre.getOrigin().lerp(b->post.getOrigin(), e.fraction));
            pose.setRotation(b->pre.getRotation().slerp(b->post.getRotation(), e.fraction));
            ApplyContactPose(e.swept, ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        }
        std::vector<Ref<Component>> receivers;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a : e.b;
            Collider* other = side == 0 ? e.b : e.a;
            if (!Live(self) || !Live(other)) return;
            Collision col;
            if (!e.trigger) {
                col.gameObject = &other->gameObject();
                col.collider = other;
                const BodySlot* ob = OwnerOf(other);
                col.rigidbody = ob ? ob->rb : nullptr;
                col.point = e.point;
                col.normal = side == 0 ? e.normal : -e.normal;
                col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
            }
            Receivers(self, receivers);
            for (auto& r : receivers) {
                if (!Live(self) || !Live(other)) return;
                Component* comp = r.get();
                if (!comp || comp->IsMarkedForDestroy() || !comp->enabled()) continue;
                if (e.trigger) comp->OnTriggerEnter(*other);
                else comp->OnCollisionEnter(col);
            }
        }
    }

    void RemovePairsOf(const Collider* c) {
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [c](const PairKey& k) { return k.a == c || k.b == c; }),
                    pairs.end());
    }
};

Physics* Physics::instance_ = nullptr;

Physics::Physics() : impl_(std::make_unique<Impl>()) { instance_ = this; }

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

void Physics::Add(Collider* c) {
    if (c->slot_) return;
    auto s = std::make_unique<ColliderSlot>();
    s->c = c;
    s->index = impl_->colliders.size();
    c->slot_ = s.get();
    // Placed at the next step or ray cast, once the code that added it has set its fields.
    impl_->pending.push_back(s.get());
    impl_->colliders.push_back(std::move(s));
}

void Physics::Remove(Collider* c) {
    auto* s = Impl::SlotOf(c);
    if (!s) return;
    impl_->Unplace(*s);
    impl_->RemovePairsOf(c);
    auto& pend = impl_->pending;
    pend.erase(std::remove(pend.begin(), pend.end(), s), pend.end());
    auto& re = impl_->reattach;
    re.erase(std::remove(re.begin(), re.end(), s), re.end());
    c->slot_ = nullptr;
    size_t i = s->index;
    auto& v = impl_->colliders;
    if (i + 1 != v.size()) {
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    v.pop_back();
}

void Physics::Add(Rigidbody* rb) {
    if (rb->slot_) return;
    auto b = std::make_unique<BodySlot>();
    b->rb = rb;
    b->index = impl_->bodies.size();
    rb->slot_ = b.get();
    impl_->bodies.push_back(std::move(b));
    // The colliders of the object and its children may join the new body.
    std::vector<GameObject*> stack{&rb->gameObject()};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& comp : g->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (auto* s = Impl::SlotOf(c)) impl_->reattach.push_back(s);
        for (Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
    }
}

void Physics::Remove(Rigidbody* rb) {
    auto* b = Impl::SlotOf(rb);
    if (!b) return;
    impl_->RemoveBodyFromWorld(*b);
    if (b->body) b->body->setCollisionShape(nullptr);
    if (b->triggerObj) b->triggerObj->setCollisionShape(nullptr);
    for (ColliderSlot* s : b->attached) {
        // Its colliders stay in the scene as static ones (or join a body further up).
        s->body = nullptr;
        s->inCompound = false;
        s->shape.reset();
        impl_->RemovePairsOf(s->c);
        impl_->reattach.push_back(s);
    }
    b->attached.clear();
    impl_->posed.erase(std::remove(impl_->posed.begin(), impl_->posed.end(), rb), impl_->posed.end());
    rb->slot_ = nullptr;
    size_t i = b->index;
    auto& v = impl_->bodies;
    if (i + 1 != v.size()) {
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    v.pop_back();
}

Rigidbody* Physics::AttachedBody(const Collider* c) const {
    const ColliderSlot* s = Impl::SlotOf(c);
    if (!s) return nullptr;
    if (s->body) return s->body->rb;
    // Added this frame and not placed yet: the body it will join.
    const BodySlot* b = impl_->FindBody(c);
    return b ? b->rb : nullptr;
}

void Physics::OnPhysics(float dt) {
    if (dt > 0) accumulator_ += double(dt);
    int n = 0;
    while (accumulator_ + 1e-7 >= double(kFixedStep) && n < kMaxStepsPerFrame) {
        accumulator_ -= double(kFixedStep);
        Step();
        ++n;
    }
    // A frame that asks for more than the cap drops the surplus rather than falling behind.
    if (accumulator_ >= double(kFixedStep)) accumulator_ = std::fmod(accumulator_, double(kFixedStep));
    if (accumulator_ < 0) accumulator_ = 0;
}

void Physics::Step() {
    Impl& im = *impl_;
    im.Sync(true);
    for (auto& b : im.bodies)
        if (b->inWorld && b->dynamic()) {
            b->pre = b->body->getWorldTransform();
            b->preVel = ToGlm(b->body->getLinearVelocity());
        }
    im.world.stepSimulation(kFixedStep, 0);
    ++steps_;

    im.events.clear();
    im.nextPairs.clear();
    im.posed.clear();
    for (auto& bp : im.bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld || !b.dynamic()) continue;
        Rigidbody* rb = b.rb;
        b.post = b.body->getWorldTransform();
        rb->velocity_ = ToGlm(b.body->getLinearVelocity());
        rb->angularVelocity_ = ToGlm(b.body->getAngularVelocity());
        Transform& t = rb->transform();
        t.SetPosition(ToGlm(b.post.getOrigin()));
        t.SetRotation(ToGlm(b.post.getRotation()));
        b.version = t.version();
        for (ColliderSlot* s : b.attached) s->version = s->c->transform().version();
        im.world.updateSingleAabb(b.body.get());  // ray casts before the next step see it where it is
        if (b.triggerObj && b.triggersInWorld) {
            b.triggerObj->setWorldTransform(b.post);
            im.world.updateSingleAabb(b.triggerObj.get());
        }
    }
    for (auto& bp : im.bodies)
        if (bp->inWorld && bp->dynamic()) im.SweepBody(*bp);
    im.ScanManifolds();
    std::sort(im.nextPairs.begin(), im.nextPairs.end());
    im.nextPairs.erase(std::unique(im.nextPairs.begin(), im.nextPairs.end()), im.nextPairs.end());
    im.pairs.swap(im.nextPairs);

    // Callbacks may destroy anything, add colliders or cast rays: work on a copy.
    std::vector<ContactEvent> events;
    events.swap(im.events);
    std::stable_sort(events.begin(), events.end(),
                     [](const ContactEvent& x, const ContactEvent& y) { return x.fraction < y.fraction; });
    for (const ContactEvent& e : events) im.Deliver(e);

    // A body that touched something and was left dynamic and unmoved by its callbacks goes on to
    // where the step took it.
    std::vector<Rigidbody*> posed;
    posed.swap(im.posed);
    for (Rigidbody* rb : posed) {
        BodySlot* b = Impl::SlotOf(rb);
        if (!b || rb->isKinematic || !b->dynamic()) continue;
        Transform& t = rb->transform();
        if (t.version() != b->contactVersion) continue;
        t.SetPosition(ToGlm(b->post.getOrigin()));
        t.SetRotation(ToGlm(b->post.getRotation()));
        im.MoveBody(*b, b->post, true);
        b->version = t.version();
    }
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
    Impl& im = *impl_;
    float len = glm::length(ray.direction);
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    glm::vec3 dir = ray.direction / len;
    // "Any distance": far beyond any scene, short enough for float precision.
    float dist = std::isfinite(maxDistance) ? maxDistance : 1.0e5f;
    im.Sync(false);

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
    im.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = im.ColliderOf(cb.m_collisionObject, cb.child);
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
