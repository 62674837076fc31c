#pragma once
// A pair of colliders that began to touch during a step, as the sweeps and the contact scan find it.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Collider;
class Rigidbody;

struct ContactEvent {
    Collider* a = nullptr;  // the moving side when swept
    Collider* b = nullptr;
    Rigidbody* swept = nullptr;  // the body whose sweep found it; null for a resting contact
    uint64_t sweptSerial = 0;    // the serial of that body's slot
    float fraction = 0;          // of the step at first contact: 0 at its start, 1 at its end
    bool trigger = false;
    bool hasPose = false;  // swept: the body is put where it touched before the callbacks
    glm::vec3 point{0.0f};
    glm::vec3 normal{0, 1, 0};         // towards a
    glm::vec3 relativeVelocity{0.0f};  // a minus b
};

}  // namespace engine
