/*
 * Turns the manifolds left by a Bullet step into kept pairs and enter events. Each manifold is
 * reduced to its deepest point, which names the two colliders and decides whether they touch. It
 * must run between BeginStep and EndStep of the shared ContactPairs, after the sweeps, whose finds
 * it skips.
 */
#include "engine/physics/ContactScan.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ContactPairs.h"

namespace engine {
namespace {

// Distance is negative when the shapes overlap, so the smallest is the deepest: of 0.01, -0.02 and
// -0.005 the second wins. Needs at least one contact, which ScanManifold checks first.
const btManifoldPoint& DeepestPoint(const btPersistentManifold& m) {
    int best = 0;
    for (int j = 1; j < m.getNumContacts(); ++j)
        if (m.getContactPoint(j).getDistance() < m.getContactPoint(best).getDistance()) best = j;
    return m.getContactPoint(best);
}

}  // namespace

void ContactScan::ScanManifolds() {
    btCollisionDispatcher& dispatcher = world_.dispatcher();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) ScanManifold(*dispatcher.getManifoldByIndexInternal(i));
}

void ContactScan::ScanManifold(const btPersistentManifold& m) {
    if (m.getNumContacts() == 0) return;
    const btManifoldPoint& p = DeepestPoint(m);
    Collider* c0 = world_.ColliderOf(m.getBody0(), p.m_index0);
    Collider* c1 = world_.ColliderOf(m.getBody1(), p.m_index1);
    if (!c0 || !c1 || c0 == c1) return;
    const BodySlot* o0 = BulletWorld::OwnerOf(c0);
    // Colliders of one body do not report each other; two colliders without a body both have a
    // null owner and go on.
    if (o0 && o0 == BulletWorld::OwnerOf(c1)) return;
    ContactPairs::Key k = ContactPairs::MakeKey(c0, c1);
    if (pairs_.Listed(k)) return;
    const bool touch = p.getDistance() <= 0.0f;
    // A gap of 0.01 keeps a pair that touched after the last step, so it does not enter again on
    // closing, but a new pair at that gap is not listed.
    if (!touch) {
        if (pairs_.WasTouching(k)) pairs_.Keep(k);  // still within the contact margin
        return;
    }
    pairs_.Keep(k);
    if (pairs_.WasTouching(k)) return;
    ContactEvent e;
    e.a = c0;
    e.b = c1;
    e.trigger = c0->isTrigger || c1->isTrigger;
    e.point = ToGlm(p.getPositionWorldOnB());
    e.normal = ToGlm(p.m_normalWorldOnB);
    // The velocity of a as seen from b, matching the order of e.a and e.b.
    e.relativeVelocity = BulletWorld::VelocityOf(c0) - BulletWorld::VelocityOf(c1);
    pairs_.AddEnter(e);
}

}  // namespace engine
