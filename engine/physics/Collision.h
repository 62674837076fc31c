#pragma once
// What a non-trigger contact tells each side: the other party and how they met.
#include <glm/glm.hpp>

namespace engine {

class GameObject;
class Collider;
class Rigidbody;

struct Collision {
    GameObject* gameObject = nullptr;  // the other object (the one holding the other collider)
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body; null for a static collider
    glm::vec3 point{0};                // world contact point
    glm::vec3 normal{0, 1, 0};         // unit, pointing from the other collider towards this one
    glm::vec3 relativeVelocity{0};     // this side's velocity minus the other's, in m/s, before the step
};

}  // namespace engine
