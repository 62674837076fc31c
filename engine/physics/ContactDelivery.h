#pragma once
// Calls the contact callbacks of a step: OnTriggerEnter(other) when either collider is a trigger,
// OnCollisionEnter(collision) otherwise, on the enabled components of both colliders' objects
// (and of the body's object when the collider sits on a child of it), in order of the time of
// first contact within the step.
//
// A swept body is first put where it touched, so its callbacks see it there. Callbacks may
// destroy or disable anything: no later call of the step mentions a collider, body or object that
// left. A body that was put where it touched and was left dynamic and unmoved by the callbacks
// goes on to where the step took it.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ContactEvent.h"

namespace engine {

class BulletWorld;
class Collider;
class Rigidbody;

class ContactDelivery {
public:
    explicit ContactDelivery(BulletWorld& world) : world_(world) {}

    void BeginStep() { posed_.clear(); }
    // Sorts the step's enters by time of first contact and delivers each.
    void Deliver(std::vector<ContactEvent> enters);
    // Moves the bodies still where they touched on to the end of the step.
    void ResumePosedBodies();
    // Forgets a body that leaves the world.
    void Forget(const Rigidbody* rb);

private:
    void DeliverEnter(const ContactEvent& e);
    void MoveToContact(const ContactEvent& e);
    void PutAt(Rigidbody* rb, const glm::vec3& p, const glm::quat& q);
    void CallSide(const ContactEvent& e, int side, std::vector<Ref<Component>>& receivers);

    BulletWorld& world_;
    std::vector<Rigidbody*> posed_;  // put where they touched in this step
};

}  // namespace engine
