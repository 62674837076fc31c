#pragma once
// A simulated body. Its shape is made of the solid colliders on its object and on the object's
// children. A dynamic body is moved by the simulation and writes its pose back to its transform
// after every step; moving the transform yourself teleports it (keeping its velocity), and a
// dynamic body whose parent moves follows the parent. A kinematic body is moved only by its
// transform (the stuck arrow: set isKinematic, then parent it to the target) and pushes dynamic
// bodies it meets. Destroying the component takes the body out of the world at once.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class BulletWorld;
class PoseSync;

// How AddForce changes the velocity.
enum class ForceMode {
    Force,           // newtons, over the next step: dv = F / mass * step
    Acceleration,    // m/s², over the next step: dv = a * step
    Impulse,         // newton-seconds, at once: dv = J / mass
    VelocityChange,  // m/s, at once: dv = v
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;        // kilograms; values below 1e-6 are raised to that
    bool useGravity = true;   // gravity is (0, -9.81, 0)
    bool isKinematic = false;
    // How quickly motion dies away on its own, per second (0: never). A body with drag d loses
    // about the fraction d * dt of its speed each step, so a push fades within about 1 / d s.
    float drag = 0.0f;
    float angularDrag = 0.0f;

    // Linear velocity in m/s; a change shows at once and applies from the next step.
    glm::vec3 velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& v);
    // Angular velocity in rad/s about the world axes.
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const glm::vec3& w);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    bool inWorld() const { return slot_ != nullptr; }

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMarkedForDestroy() override;

private:
    friend class BulletWorld;
    friend class PoseSync;
    void* slot_ = nullptr;  // owned by Physics while in the world
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 pendingForce_{0.0f};  // newtons for the next step
    bool velocityDirty_ = false;
};

}  // namespace engine
