/*
 * Carries poses both ways between scene transforms and Bullet objects. SceneToWorld compares
 * stored transform versions to find what moved, then replaces, moves or rebuilds just that;
 * WorldToScene writes simulated poses back and stores the new versions, so its own writes are not
 * taken for moves by hand. Around a step the order is SceneToWorld, RecordStepStart, the
 * simulation, WorldToScene. The state shared between the calls lives in the body and collider
 * slots.
 */
#include "engine/physics/PoseSync.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

bool SameTransform(const btTransform& a, const btTransform& b) {
    // The limit is on squared length, so it means one micrometre. The inner abs is there because q
    // and -q are the same rotation, with dot products of 1 and -1.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

// False when the collider's offset from its body cannot have changed.
bool LocalMayHaveChanged(const ColliderSlot& s) {
    const Transform& t = s.c->transform();
    const Transform* bt = &s.body->rb->transform();
    if (&t == bt) return false;  // on the body's own object: only the centre, a field
    return t.parent() != bt || t.localPosition() != s.localPos || t.localRotation() != s.localRot ||
           t.localScale() != s.localScale;
}

}  // namespace

void PoseSync::SceneToWorld(bool beforeStep) {
    world_.PlaceAdded();
    world_.Reattach();
    // Colliders go before bodies: SyncCollider may set localsDirty on a body, and SyncBody acts on
    // it in the same pass.
    for (size_t i = 0; i < world_.colliders().size(); ++i) SyncCollider(*world_.colliders()[i]);
    for (auto& b : world_.bodies()) SyncBody(*b, beforeStep);
}

void PoseSync::SyncCollider(ColliderSlot& s) {
    Collider* c = s.c;
    // Tested ahead of the version, since changing a field such as a radius does not move the
    // transform.
    if (BulletWorld::FieldsChanged(s)) {
        world_.Replace(s, true);
        return;
    }
    const Transform& t = c->transform();
    uint64_t v = t.version();
    if (v == s.version) return;
    s.version = v;
    uint64_t chain = BulletWorld::ParentChain(t);
    // A new parent chain may put the collider under another body, or under none. If the body is
    // still the same, the checks below go on as for a plain move.
    if (chain != s.chain) {
        s.chain = chain;
        if (world_.FindBody(c) != s.body) {
            world_.Replace(s, false);
            return;
        }
    }
    // Scale is built into the shape, so a change needs a new one. A collider that has no shape is
    // also tried again whenever its transform changes.
    if (!glm::all(glm::epsilonEqual(t.lossyScale(), s.scale, 1e-5f)) || !s.shape) {
        world_.Replace(s, false);
        return;
    }
    if (s.body) {
        // The body recomputes its colliders' offsets when it is synced.
        if (LocalMayHaveChanged(s)) s.body->localsDirty = true;
    } else if (s.objInWorld) {
        btTransform pose = ColliderPose(*c);
        // The new version is already stored, so the warning comes once per move and not on every
        // sync.
        if (!FinitePose(pose)) {
            Log::Warning("Physics: '" + c->gameObject().name + "' was moved to a non-finite pose; its collider stays put");
            return;
        }
        s.obj->setWorldTransform(pose);
        world_.dynamics().updateSingleAabb(s.obj.get());
    }
}

void PoseSync::SyncBody(BodySlot& b, bool beforeStep) {
    Rigidbody* rb = b.rb;
    // The slot holds the values the body was last built with; a difference, such as isKinematic
    // being switched on, forces a rebuild before the pose is followed.
    if (rb->isKinematic != b.kinematic || rb->mass != b.mass || rb->useGravity != b.gravity) b.dirty = true;
    if (b.dirty) world_.BuildBody(b);
    FollowTransform(b);
    ApplyVelocityAndForce(b, beforeStep);
}

// Puts the body at its transform's pose when the transform moved, and rebuilds its shape when a
// collider's offset from it changed.
void PoseSync::FollowTransform(BodySlot& b) {
    const Transform& t = b.rb->transform();
    uint64_t v = t.version();
    if (v == b.version && !b.localsDirty) return;
    btTransform pose = TransformPose(t);
    // Offsets are measured against the body's new pose. If body and child moved together, the
    // offset is the same within tolerance and the costly rebuild is skipped.
    if (b.localsDirty) {
        btTransform inv = pose.inverse();
        bool shapeChanged = false;
        for (ColliderSlot* s : b.attached) {
            btTransform before = s->local;
            BulletWorld::ComputeLocal(*s, inv);
            if (!SameTransform(before, s->local)) shapeChanged = true;
        }
        if (shapeChanged) world_.BuildBody(b);
    }
    if (v != b.version) world_.MoveBody(b, pose, b.dynamic());
    b.version = v;
    b.localsDirty = false;
}

void PoseSync::ApplyVelocityAndForce(BodySlot& b, bool beforeStep) {
    Rigidbody* rb = b.rb;
    if (rb->velocityDirty_) {
        // Cleared for a kinematic body too, although nothing is handed to Bullet then.
        rb->velocityDirty_ = false;
        if (b.dynamic()) {
            b.body->setLinearVelocity(ToBt(rb->velocity_));
            b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
    }
    // A sync for a ray cast leaves the force pending. Before a step it is handed over once and
    // zeroed, so it acts for a single step; a kinematic body just drops it.
    if (beforeStep && rb->pendingForce_ != glm::vec3(0.0f)) {
        if (b.dynamic()) b.body->applyCentralForce(ToBt(rb->pendingForce_));
        rb->pendingForce_ = glm::vec3(0.0f);
    }
}

void PoseSync::RecordStepStart() {
    for (auto& b : world_.bodies())
        if (b->inWorld && b->dynamic()) {
            // Taken after SceneToWorld, so a teleport made between steps is not part of the step's
            // motion from pre to post.
            b->pre = b->body->getWorldTransform();
            b->preVel = ToGlm(b->body->getLinearVelocity());
        }
}

void PoseSync::WorldToScene() {
    for (auto& bp : world_.bodies()) {
        BodySlot& b = *bp;
        if (!b.inWorld || !b.dynamic()) continue;
        Rigidbody* rb = b.rb;
        b.post = b.body->getWorldTransform();
        // Written straight to the fields: going through SetVelocity would mark the velocity as set
        // by hand and send it back to Bullet at the next sync.
        rb->velocity_ = ToGlm(b.body->getLinearVelocity());
        rb->angularVelocity_ = ToGlm(b.body->getAngularVelocity());
        Transform& t = rb->transform();
        t.SetPosition(ToGlm(b.post.getOrigin()));
        t.SetRotation(ToGlm(b.post.getRotation()));
        // Read after both setters, so the next sync sees no change. Otherwise every simulated move
        // would look like a teleport.
        b.version = t.version();
        // Colliders on child objects moved along with the body, so their versions are brought up
        // to date as well.
        for (ColliderSlot* s : b.attached) s->version = s->c->transform().version();
        world_.dynamics().updateSingleAabb(b.body.get());  // ray casts before the next step see it where it is
        // The body's triggers sit in a separate Bullet object that has to be moved to the same
        // pose.
        if (b.triggerObj && b.triggersInWorld) {
            b.triggerObj->setWorldTransform(b.post);
            world_.dynamics().updateSingleAabb(b.triggerObj.get());
        }
    }
}

}  // namespace engine
