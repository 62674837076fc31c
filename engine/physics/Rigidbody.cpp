#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/Physics.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (slot_)
        if (Physics* p = Physics::Instance()) p->Remove(this);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    velocity_ = v;
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    velocityDirty_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    const float m = std::max(mass, 1e-6f);
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingForce_ += force * m; break;
        case ForceMode::Impulse: SetVelocity(velocity_ + force / m); break;
        case ForceMode::VelocityChange: SetVelocity(velocity_ + force); break;
    }
}

void Rigidbody::fields(Fields& f) {
    f("mass", mass);
    f("useGravity", useGravity);
    f("isKinematic", isKinematic);
    f("velocity", velocity_);
}

void Rigidbody::OnEnable() {
    if (Physics* p = Physics::Instance()) p->Add(this);
}

void Rigidbody::OnDisable() {
    if (Physics* p = Physics::Instance()) p->Remove(this);
}

void Rigidbody::OnMarkedForDestroy() {
    if (Physics* p = Physics::Instance()) p->Remove(this);
}

}  // namespace engine
