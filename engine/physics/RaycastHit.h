#pragma once
// The result of a ray cast.
#include <glm/glm.hpp>

namespace engine {

class GameObject;
class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, if any
    GameObject* gameObject = nullptr;  // the object holding the collider
    glm::vec3 point{0};                // world hit point
    glm::vec3 normal{0};               // unit surface normal at the hit, facing the ray
    float distance = 0;                // metres from the ray's origin
};

}  // namespace engine
