/*
 * Keeps a collider's presence in the physics world in step with its life: enabling adds it, and
 * disabling, marking for destruction or destructing removes it, provided a Physics instance
 * exists.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace engine {

Collider::~Collider() {
    if (slot_)
        if (Physics* p = Physics::Instance()) p->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (Physics* p = Physics::Instance()) return p->AttachedBody(this);
    return nullptr;
}

// A fifth of the half extent, within limits: 0.005 gives 0.001, while 0.2 and above give 0.04.
float Collider::MarginFor(float smallestHalfExtent) {
    return std::clamp(smallestHalfExtent * 0.2f, 0.0005f, 0.04f);
}

void Collider::fields(Fields& f) {
    f("isTrigger", isTrigger);
    f("center", center);
}

void Collider::OnEnable() {
    if (Physics* p = Physics::Instance()) p->Add(this);
    else Physics::WarnNotInstalled(gameObject().name);
}

void Collider::OnDisable() {
    if (Physics* p = Physics::Instance()) p->Remove(this);
}

void Collider::OnMarkedForDestroy() {
    if (Physics* p = Physics::Instance()) p->Remove(this);
}

}  // namespace engine
