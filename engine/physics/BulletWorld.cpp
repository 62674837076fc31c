/*
 * Keeps a Bullet collision world in step with the scene's rigid bodies and colliders. Each
 * registered component has a heap slot that the world owns and the component's slot_ points to.
 * AddCollider and AddBody only register slots and fill the pending_ and reattach_ queues;
 * PlaceAdded and Reattach empty them through Place, which either adds a static object or attaches
 * the collider to its nearest body and marks that body dirty. BuildBody then rebuilds the body's
 * shapes, mass, motion and trigger object together. Bullet holds raw pointers, so objects leave
 * its world before the shapes they use are freed.
 */
#include "engine/physics/BulletWorld.h"

#include <LinearMath/btAlignedAllocator.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// The origin test is on the squared length, so offsets under 1e-6 pass. The rotation test takes
// |w| because q and -q are the same rotation.
bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

// Half the shortest side of the shape's unrotated bounding box: a 2 x 1 x 4 box gives 0.5. The
// floor of 1e-4 keeps a flat shape from giving 0, which as a motion threshold would turn Bullet's
// swept test off.
float SmallestHalfExtent(const btCollisionShape& shape) {
    btVector3 lo, hi;
    btTransform id;
    id.setIdentity();
    shape.getAabb(id, lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    return std::max(std::min({half.x(), half.y(), half.z()}), 1e-4f);
}

// Removes one slot from a list of slots kept in no order, keeping the others' indices.
template <class Slot>
void SwapOut(std::vector<std::unique_ptr<Slot>>& v, size_t i) {
    // The last slot moves into the gap and learns its new index: removing 1 from four slots puts
    // slot 3 at 1. The removed slot is destroyed by pop_back, so references to it end here.
    if (i + 1 != v.size()) {
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    v.pop_back();
}

// Every allocation the physics library makes, counted as the physics world's memory.
void* CountedAlloc(size_t size) {
    // The tally uses the block's usable size, not the requested one, because that is what
    // CountedFree can ask for again; the two amounts then cancel out.
    void* p = std::malloc(size);
    if (p) MemoryTally::Add(MemoryTally::kPhysics, int64_t(malloc_usable_size(p)));
    return p;
}
void CountedFree(void* p) {
    if (!p) return;
    MemoryTally::Add(MemoryTally::kPhysics, -int64_t(malloc_usable_size(p)));
    std::free(p);
}
// Set before any world exists (and so before the library allocates anything of ours).
const bool countedAllocator = [] {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    return true;
}();

}  // namespace

btDefaultCollisionConstructionInfo BulletWorld::PoolSizes() {
    (void)countedAllocator;  // the pools are the first thing the library allocates
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPoolManifolds;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolAlgorithms;
    return info;
}

BulletWorld::BulletWorld() {
    (void)countedAllocator;
    world_.setGravity(ToBt(Physics::gravity()));
    world_.setForceUpdateAllAabbs(false);  // static colliders are refreshed when they move
}

// Objects leave the Bullet world while their slots still exist, and the components' slot_ is
// cleared so that a component outliving this world holds no dangling pointer.
BulletWorld::~BulletWorld() {
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        b->rb->slot_ = nullptr;
    }
    for (auto& s : colliders_) {
        if (s->objInWorld) world_.removeCollisionObject(s->obj.get());
        s->c->slot_ = nullptr;
    }
}

// slot_ is null until AddBody and again after RemoveBody, so a null result also means the body is
// not registered.
BodySlot* BulletWorld::SlotOf(const Rigidbody* rb) { return static_cast<BodySlot*>(rb->slot_); }

ColliderSlot* BulletWorld::SlotOf(const Collider* c) { return static_cast<ColliderSlot*>(c->slot_); }

const BodySlot* BulletWorld::OwnerOf(const Collider* c) { return SlotOf(c) ? SlotOf(c)->body : nullptr; }

// A dynamic body reports its velocity from the start of the step, before contacts changed it; a
// kinematic one reports what Bullet holds. A static collider, or one whose body has not been
// built, gives zero.
glm::vec3 BulletWorld::VelocityOf(const Collider* c) {
    const BodySlot* b = OwnerOf(c);
    if (!b || !b->body) return glm::vec3(0.0f);
    return b->dynamic() ? b->preVel : ToGlm(b->body->getLinearVelocity());
}

// The user index says what the user pointer is: a collider's slot, or a body's slot for its solid
// or its trigger object. The child number then picks the part, which works because the lists are
// in compound child order. A child out of range, such as -1 for a shape that is no compound, falls
// back to the first part.
Collider* BulletWorld::ColliderOf(const btCollisionObject* o, int child) const {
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

// Walks up from the collider's own object, so the nearest body wins. A Rigidbody without a slot is
// passed over, and the search goes on to its parents.
BodySlot* BulletWorld::FindBody(const Collider* c) const {
    for (const Transform* t = &c->transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->slot_) return SlotOf(rb);
    return nullptr;
}

// Adding a collider twice does nothing. The raw pointers put in slot_ and pending_ stay good when
// colliders_ grows, since the slots themselves are on the heap.
void BulletWorld::AddCollider(Collider* c) {
    if (c->slot_) return;
    auto s = std::make_unique<ColliderSlot>();
    s->c = c;
    s->index = colliders_.size();
    c->slot_ = s.get();
    // Placed at the next step or ray cast, once the code that added it has set its fields.
    pending_.push_back(s.get());
    colliders_.push_back(std::move(s));
}

// Both queues hold raw slot pointers and must forget this one before SwapOut destroys it. After
// that call s is gone.
void BulletWorld::RemoveCollider(ColliderSlot& s) {
    Unplace(s);
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &s), pending_.end());
    reattach_.erase(std::remove(reattach_.begin(), reattach_.end(), &s), reattach_.end());
    s.c->slot_ = nullptr;
    SwapOut(colliders_, s.index);
}

void BulletWorld::AddBody(Rigidbody* rb) {
    if (rb->slot_) return;
    auto b = std::make_unique<BodySlot>();
    b->rb = rb;
    b->index = bodies_.size();
    // Counts up and is not reused, unlike index, which changes when another body is removed.
    b->serial = ++lastSerial_;
    rb->slot_ = b.get();
    bodies_.push_back(std::move(b));
    // The colliders of the object and its children may join the new body.
    std::vector<GameObject*> stack{&rb->gameObject()};
    // The walk also queues colliders below a nested body; Reattach leaves those alone when their
    // nearest body is unchanged.
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& comp : g->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (auto* s = SlotOf(c)) reattach_.push_back(s);
        for (Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
    }
}

void BulletWorld::RemoveBody(BodySlot& b) {
    RemoveBodyFromWorld(b);
    // The shapes are freed below while these Bullet objects still exist, so the objects let go of
    // them first.
    if (b.body) b.body->setCollisionShape(nullptr);
    if (b.triggerObj) b.triggerObj->setCollisionShape(nullptr);
    for (ColliderSlot* s : b.attached) {
        s->body = nullptr;
        s->inCompound = false;
        // Dropping the shape forces a new placement. With no body left above, FindBody and s->body
        // are both null, and Reattach would skip a collider that still had its shape, leaving it
        // out of the world.
        s->shape.reset();
        reattach_.push_back(s);
    }
    b.attached.clear();
    // Cleared before Reattach runs, or FindBody would hand the colliders back to the body being
    // removed.
    b.rb->slot_ = nullptr;
    SwapOut(bodies_, b.index);
}

// Trigger flag and key are read here rather than in AddCollider, when the component's fields may
// not have been set yet. Unplace comes first because Reattach may already have placed the same
// collider, and placing it twice would add it twice.
void BulletWorld::PlaceAdded() {
    if (pending_.empty()) return;
    std::vector<ColliderSlot*> now;
    now.swap(pending_);
    for (ColliderSlot* s : now) {
        s->trigger = s->c->isTrigger;
        s->key = s->c->Key();
        Unplace(*s);
        Place(*s);
    }
}

void BulletWorld::Reattach() {
    if (reattach_.empty()) return;
    std::vector<ColliderSlot*> now;
    now.swap(reattach_);
    // A collider can be queued more than once, for instance when bodies are added to both a parent
    // and its child; sorting by address brings duplicates together for unique.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    for (ColliderSlot* s : now) {
        // Already shaped and with the right owner, where null on both sides means a static
        // collider: rebuilding its body would be wasted work.
        if (s->shape && FindBody(s->c) == s->body) continue;
        Unplace(*s);
        Place(*s);
    }
}

void BulletWorld::Replace(ColliderSlot& s, bool rebuildShape) {
    if (rebuildShape) {
        s.trigger = s.c->isTrigger;
        s.key = s.c->Key();
    }
    Unplace(s);
    // BuildShape compares only scale and convexity, so after a change of size alone it would keep
    // the old shape unless it is dropped here.
    if (rebuildShape) s.shape.reset();
    Place(s);
}

// The flags make a second call harmless. The Bullet objects stay allocated, ready to be added
// again.
void BulletWorld::RemoveBodyFromWorld(BodySlot& b) {
    if (b.inWorld) {
        world_.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (b.triggersInWorld) {
        world_.removeCollisionObject(b.triggerObj.get());
        b.triggersInWorld = false;
    }
}

// Needs a built body. The trigger object is separate in Bullet, so it has to be given each new
// pose along with the solid one.
void BulletWorld::MoveBody(BodySlot& b, const btTransform& pose, bool dynamicTeleport) {
    if (!FinitePose(pose)) {
        Log::Warning("Physics: '" + b.rb->gameObject().name + "' was moved to a non-finite pose; the body stays put");
        return;
    }
    b.body->setWorldTransform(pose);
    // Without dynamicTeleport the old interpolation pose stays, and Bullet derives a kinematic
    // body's velocity from the difference: 0.1 m in a 0.02 s step is 5 m/s.
    if (dynamicTeleport) b.body->setInterpolationWorldTransform(pose);
    // Refreshes the bounds at once, so a ray cast before the next step finds the body at its new
    // place.
    if (b.inWorld) world_.updateSingleAabb(b.body.get());
    if (b.triggerObj) {
        b.triggerObj->setWorldTransform(pose);
        if (b.triggersInWorld) world_.updateSingleAabb(b.triggerObj.get());
    }
}

// The collider's pose as seen from the body: with no rotation, a body at (10, 0, 0) and a collider
// centred at (10, 2, 0) give (0, 2, 0). The local position, rotation and scale are recorded as
// they were for this offset.
void BulletWorld::ComputeLocal(ColliderSlot& s, const btTransform& bodyInverse) {
    const Transform& t = s.c->transform();
    s.local = bodyInverse * ColliderPose(*s.c);
    s.localPos = t.localPosition();
    s.localRot = t.localRotation();
    s.localScale = t.localScale();
}

// Keeps the present shape when scale and convexity still match. Returns false when the collider
// gives no shape; the caller must then leave it out of the world.
bool BulletWorld::BuildShape(ColliderSlot& s, bool convexOnly) {
    glm::vec3 scale = s.c->transform().lossyScale();
    if (s.shape && s.shapeConvexOnly == convexOnly && glm::all(glm::epsilonEqual(scale, s.scale, 1e-5f)))
        return true;
    // Assigning s.shape below frees the old shape, so the static object leaves the world and drops
    // its pointer first.
    if (s.objInWorld) {
        world_.removeCollisionObject(s.obj.get());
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
void BulletWorld::Unplace(ColliderSlot& s) {
    if (s.objInWorld) {
        world_.removeCollisionObject(s.obj.get());
        s.objInWorld = false;
    }
    // The whole body leaves the world, not just this collider. Its other colliders stay in
    // attached and return with it at the next BuildBody.
    if (BodySlot* b = s.body) {
        b->attached.erase(std::remove(b->attached.begin(), b->attached.end(), &s), b->attached.end());
        // The body's shapes may point into this collider's shape: take the body out until it is rebuilt.
        RemoveBodyFromWorld(*b);
        b->solids.clear();
        b->triggers.clear();
        // The body object survives and needs a valid shape to point to, so it gets the small
        // sphere before the compound is destroyed.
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

void BulletWorld::AddStatic(ColliderSlot& s, btTransform pose) {
    // Infinite or NaN coordinates would give the broadphase meaningless bounds, so the collider is
    // put at the origin instead.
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
    // A trigger still produces contacts, but the solver does not push anything apart because of
    // them.
    int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    s.obj->setWorldTransform(pose);
    s.obj->setInterpolationWorldTransform(pose);
    // Static colliders never meet each other and are not woken: only moving bodies test them.
    s.obj->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    s.obj->forceActivationState(ISLAND_SLEEPING);
    world_.addCollisionObject(s.obj.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    s.objInWorld = true;
}

// Puts a collider into the world: into its body when it has one, else as a static collider.
void BulletWorld::Place(ColliderSlot& s) {
    // The collider must be unplaced beforehand, or it would be listed twice in attached.
    BodySlot* b = FindBody(s.c);
    const Transform& t = s.c->transform();
    s.version = t.version();
    s.chain = ParentChain(t);
    // Only colliders with a shape are attached, which lets SolidShape and BuildTriggers add
    // children without a null check. Bodies ask for convex shapes; static colliders may use
    // others.
    if (!BuildShape(s, b != nullptr)) return;
    if (b) {
        s.body = b;
        b->attached.push_back(&s);
        b->dirty = true;  // the body places it
    } else {
        AddStatic(s, ColliderPose(*s.c));
    }
}

void BulletWorld::BuildTriggers(BodySlot& b, const btTransform& pose) {
    // Kept until the function returns, because the trigger object still points to it until it gets
    // the new shape or null. The object must already be out of the world, as BuildBody sees to.
    std::unique_ptr<btCompoundShape> old = std::move(b.triggerShape);
    if (b.triggers.empty()) {
        if (b.triggerObj) b.triggerObj->setCollisionShape(nullptr);
        return;
    }
    b.triggerShape = std::make_unique<btCompoundShape>(true, int(b.triggers.size()));
    // Children go in the order of b.triggers, which ColliderOf relies on to turn a child number
    // back into a collider.
    for (ColliderSlot* s : b.triggers) b.triggerShape->addChildShape(s->local, s->shape.get());
    if (!b.triggerObj) {
        b.triggerObj = std::make_unique<btCollisionObject>();
        b.triggerObj->setUserIndex(kBodyTriggers);
        b.triggerObj->setUserPointer(&b);
    }
    b.triggerObj->setCollisionShape(b.triggerShape.get());
    // Kinematic because it does not move by itself: MoveBody sets its pose.
    b.triggerObj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b.triggerObj->forceActivationState(DISABLE_DEACTIVATION);
    b.triggerObj->setWorldTransform(pose);
    b.triggerObj->setInterpolationWorldTransform(pose);
    if (b.dynamic())  // a moving body's triggers meet static colliders too
        world_.addCollisionObject(b.triggerObj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    else
        world_.addCollisionObject(b.triggerObj.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    b.triggersInWorld = true;
}

// The order matters: sorting gives the offsets and lists that SolidShape uses, mass must be set
// before gravity, and the body joins the world only when its flags and motion are final.
void BulletWorld::BuildBody(BodySlot& b) {
    RemoveBodyFromWorld(b);
    const btTransform pose = StartPose(b);
    SortAttached(b, pose.inverse());
    // The body may still use the old compound until it is given the new shape.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = SolidShape(b);
    SetShapeAndMass(b, shape);
    oldCompound.reset();
    SetMotion(b, pose, *shape);
    AddBodyToWorld(b);
    BuildTriggers(b, pose);
    b.dirty = false;
    b.localsDirty = false;
    // Records the transform versions just used, so that the poses read here do not later count as
    // new moves.
    b.version = b.rb->transform().version();
    for (ColliderSlot* s : b.attached) s->version = s->c->transform().version();
}

btTransform BulletWorld::StartPose(const BodySlot& b) {
    btTransform pose = TransformPose(b.rb->transform());
    if (!FinitePose(pose)) {
        Log::Warning("Physics: '" + b.rb->gameObject().name + "' has a non-finite pose; its body starts at the origin");
        pose.setIdentity();
    }
    return pose;
}

// Each attached collider's offset from the body, and whether it is part of the shape or a trigger.
void BulletWorld::SortAttached(BodySlot& b, const btTransform& bodyInverse) {
    b.solids.clear();
    b.triggers.clear();
    for (ColliderSlot* s : b.attached) {
        ComputeLocal(*s, bodyInverse);
        // A trigger never becomes part of the solid shape, so it adds neither collisions nor
        // inertia to the body.
        s->inCompound = !s->trigger;
        (s->inCompound ? b.solids : b.triggers).push_back(s);
    }
}

btCollisionShape* BulletWorld::SolidShape(BodySlot& b) {
    // Bullet needs some shape even for a body with only triggers or no colliders; AddBodyToWorld
    // gives such a body an empty mask, so the sphere touches nothing.
    if (b.solids.empty()) {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        return b.placeholder.get();
    }
    // A lone collider sitting exactly on the body needs no compound. With any offset it does,
    // since a bare shape is placed at the body's own pose.
    if (b.solids.size() == 1 && IsIdentity(b.solids[0]->local)) return b.solids[0]->shape.get();
    b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
    for (ColliderSlot* s : b.solids) b.compound->addChildShape(s->local, s->shape.get());
    return b.compound.get();
}

void BulletWorld::SetShapeAndMass(BodySlot& b, btCollisionShape* shape) {
    const Rigidbody* rb = b.rb;
    b.kinematic = rb->isKinematic;
    b.mass = rb->mass;
    b.gravity = rb->useGravity;
    // Bullet takes mass 0 as immovable. That suits a kinematic body, while a dynamic one with mass
    // 0 or less is raised to 1e-6 so that it still moves.
    float m = b.kinematic ? 0.0f : std::max(rb->mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (m > 0) shape->calculateLocalInertia(m, inertia);
    if (!b.body) {
        // No motion state is given, so poses pass directly through the body's world transform.
        btRigidBody::btRigidBodyConstructionInfo ci(m, nullptr, shape, inertia);
        ci.m_friction = 0.5f;
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserIndex(kBodyObject);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(m, inertia);
    }
    // Bullet keeps (1 - damping)^dt of the speed; exp(-drag * dt) is the same fade per second.
    b.body->setDamping(1.0f - std::exp(-std::max(rb->drag, 0.0f)), 1.0f - std::exp(-std::max(rb->angularDrag, 0.0f)));
}

// Kind, gravity, pose and velocity from the component; a dynamic body keeps the velocity it was
// given.
void BulletWorld::SetMotion(BodySlot& b, const btTransform& pose, const btCollisionShape& shape) {
    Rigidbody* rb = b.rb;
    // Without this flag, adding the body to the world would overwrite its own gravity with the
    // world's, and useGravity would have no effect.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The old kinematic flag is cleared first, so a body that has turned dynamic does not keep it.
    int cf = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(cf);
    // Bullet multiplies this by the mass already set, so SetShapeAndMass has to run before.
    b.body->setGravity(b.gravity && !b.kinematic ? ToBt(Physics::gravity()) : btVector3(0, 0, 0));
    b.body->updateInertiaTensor();
    b.body->setWorldTransform(pose);
    // Both poses are made equal so that a rebuild does not look like a movement and produce a
    // velocity.
    b.body->setInterpolationWorldTransform(pose);
    if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->setCcdMotionThreshold(0);
    } else {
        b.body->setLinearVelocity(ToBt(rb->velocity_));
        b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
        if (!b.solids.empty()) {
            float h = SmallestHalfExtent(shape);
            // The swept test starts when a step moves the body farther than its smallest half
            // extent, where it could pass through a thin wall. With h = 0.5 that is beyond 0.5 m,
            // using a sphere of radius 0.4 that fits inside the shape.
            b.body->setCcdMotionThreshold(h);
            b.body->setCcdSweptSphereRadius(h * 0.8f);
        }
    }
    // The component's velocity has just been handed over, or does not apply to a kinematic body,
    // so nothing is left to pass on.
    rb->velocityDirty_ = false;
    b.body->forceActivationState(DISABLE_DEACTIVATION);
}

// A kinematic body meets only dynamic bodies and their triggers; a body without solid colliders
// meets nothing (its triggers do the meeting).
void BulletWorld::AddBodyToWorld(BodySlot& b) {
    // Bullet pairs two objects only when each one's mask accepts the other's group. Sharing
    // StaticFilter therefore keeps kinematic bodies from meeting static colliders or each other.
    const bool solid = !b.solids.empty();
    if (b.kinematic)
        world_.addRigidBody(b.body.get(), btBroadphaseProxy::StaticFilter,
                            solid ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter : 0);
    else
        world_.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, solid ? btBroadphaseProxy::AllFilter : 0);
    b.inWorld = true;
}

}  // namespace engine
