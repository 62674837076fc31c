/*
 * Turns a step's contact events into component callbacks, in order of contact time. For each
 * event, a swept body with a pose is first put where it touched, then a's side is called before
 * b's. Callbacks can remove either party, so both colliders are checked again before each event,
 * side and call. Bodies put at a contact collect in posed_, which ResumePosedBodies works through,
 * so it has to run after Deliver.
 */
#include "engine/physics/ContactDelivery.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

bool Live(const Collider* c) { return BulletWorld::SlotOf(c) != nullptr && !c->IsMarkedForDestroy(); }

// The components that hear of a collider's contacts: its object's, then its body's object's.
void Receivers(const Collider* c, std::vector<Ref<Component>>& out) {
    // Gathered into a list of references before any call, so a callback that changes an object's
    // components does not disturb the loop in CallSide.
    out.clear();
    GameObject& g = c->gameObject();
    for (auto& comp : g.components()) out.emplace_back(comp.get());
    if (const BodySlot* b = BulletWorld::OwnerOf(c))
        if (&b->rb->gameObject() != &g)
            for (auto& comp : b->rb->gameObject().components()) out.emplace_back(comp.get());
}

}  // namespace

void ContactDelivery::Deliver(std::vector<ContactEvent> enters) {
    // Stable, so events with equal fractions keep the order they were found in.
    std::stable_sort(enters.begin(), enters.end(),
                     [](const ContactEvent& x, const ContactEvent& y) { return x.fraction < y.fraction; });
    for (const ContactEvent& e : enters) DeliverEnter(e);
}

void ContactDelivery::DeliverEnter(const ContactEvent& e) {
    if (!Live(e.a) || !Live(e.b)) return;
    if (e.swept) {
        // Its body left the world (and may be back, not yet built): it touched nothing more.
        const BodySlot* b = BulletWorld::SlotOf(e.swept);
        if (!b || b->serial != e.sweptSerial) return;
    }
    MoveToContact(e);
    std::vector<Ref<Component>> receivers;
    for (int side = 0; side < 2; ++side) {
        if (!Live(e.a) || !Live(e.b)) return;
        CallSide(e, side, receivers);
    }
}

void ContactDelivery::MoveToContact(const ContactEvent& e) {
    if (!e.hasPose || !e.swept) return;
    const BodySlot* b = BulletWorld::SlotOf(e.swept);
    btTransform pose;
    // Interpolates between the step's start and end poses: at fraction 0.25, a body going from x =
    // 0 to x = 4 is put at x = 1.
    pose.setOrigin(b->pre.getOrigin().lerp(b->post.getOrigin(), e.fraction));
    pose.setRotation(b->pre.getRotation().slerp(b->post.getRotation(), e.fraction));
    PutAt(e.swept, ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
}

void ContactDelivery::PutAt(Rigidbody* rb, const glm::vec3& p, const glm::quat& q) {
    BodySlot* b = BulletWorld::SlotOf(rb);
    // An earlier callback may have made the body kinematic or taken it out; it is then left where
    // it is.
    if (!b || !b->dynamic() || rb->isKinematic) return;
    Transform& t = rb->transform();
    t.SetPosition(p);
    t.SetRotation(q);
    world_.MoveBody(*b, btTransform(ToBt(q), ToBt(p)), true);
    b->version = t.version();
    // Remembers the transform's version after this move, so ResumePosedBodies can tell whether a
    // callback moved the body afterwards.
    b->contactVersion = b->version;
    if (std::find(posed_.begin(), posed_.end(), rb) == posed_.end()) posed_.push_back(rb);
}

// Side 0 tells a's components about b, side 1 b's about a.
void ContactDelivery::CallSide(const ContactEvent& e, int side, std::vector<Ref<Component>>& receivers) {
    Collider* self = side == 0 ? e.a : e.b;
    Collider* other = side == 0 ? e.b : e.a;
    Collision col;
    if (!e.trigger) {
        col.gameObject = &other->gameObject();
        col.collider = other;
        const BodySlot* ob = BulletWorld::OwnerOf(other);
        col.rigidbody = ob ? ob->rb : nullptr;
        col.point = e.point;
        // The event is stored from a's view, so b gets both vectors negated: normal (0, 1, 0) for
        // a becomes (0, -1, 0) for b.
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

void ContactDelivery::ResumePosedBodies() {
    std::vector<Rigidbody*> posed;
    posed.swap(posed_);
    for (Rigidbody* rb : posed) {
        BodySlot* b = BulletWorld::SlotOf(rb);
        if (!b || rb->isKinematic || !b->dynamic()) continue;
        Transform& t = rb->transform();
        if (t.version() != b->contactVersion) continue;  // its callbacks moved it
        // Still at its contact pose, so the body continues to the end pose of the step.
        t.SetPosition(ToGlm(b->post.getOrigin()));
        t.SetRotation(ToGlm(b->post.getRotation()));
        world_.MoveBody(*b, b->post, true);
        b->version = t.version();
    }
}

void ContactDelivery::Forget(const Rigidbody* rb) {
    // Without this, ResumePosedBodies could look up a body that has since been destroyed.
    posed_.erase(std::remove(posed_.begin(), posed_.end(), rb), posed_.end());
}

}  // namespace engine
