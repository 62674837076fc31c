/*
 * Holds the body's settings and the motion asked for by game code, and enters or leaves the
 * physics world as the component is enabled, disabled or destroyed. Setters do not touch Bullet:
 * they store a velocity with a dirty flag, or add to a pending force, and PoseSync hands these
 * over at its next sync.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Accept(const Rigidbody& rb, const glm::vec3& v, const char* what) {
    // One NaN or infinite component rejects the whole vector, leaving the stored motion as it was.
    if (Finite(v)) return true;
    Log::Warning(std::string("Rigidbody on ") + rb.gameObject().name + ": " + what + " is not a finite vector; ignored");
    return false;
}

}  // namespace

Rigidbody::~Rigidbody() {
    // slot_ is null when the body is not in the world, and then there is nothing to remove.
    if (slot_)
        if (Physics* p = Physics::Instance()) p->Remove(this);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Accept(*this, v, "velocity")) return;
    velocity_ = v;
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!Accept(*this, w, "angular velocity")) return;
    angularVelocity_ = w;
    velocityDirty_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Accept(*this, force, "force")) return;
    // The floor keeps the impulse division finite when mass is 0.
    const float m = std::max(mass, 1e-6f);
    // With mass 2 and a vector of length 10, Force adds 10 N and Acceleration 20 N to the pending
    // sum, while Impulse changes the velocity by 5 m/s and VelocityChange by 10 m/s at once.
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
    f("drag", drag);
    f("angularDrag", angularDrag);
    f("velocity", velocity_);
}

void Rigidbody::OnEnable() {
    if (Physics* p = Physics::Instance()) p->Add(this);
    else Physics::WarnNotInstalled(gameObject().name);
}

void Rigidbody::OnDisable() {
    if (Physics* p = Physics::Instance()) p->Remove(this);
}

void Rigidbody::OnMarkedForDestroy() {
    // Removal may be asked for again by OnDisable or the destructor; Physics::Remove ignores a
    // body without a slot.
    if (Physics* p = Physics::Instance()) p->Remove(this);
}

}  // namespace engine
