#pragma once
// What the arrow's flight and the reticle that predicts it share: how the arrow turns toward its
// velocity each frame.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Flight {

// The arrow's axis turns toward its velocity by this fraction per second of frame time.
constexpr float kArrowTurn = 10.0f;

// Turns unit vector a toward b by the fraction t of the angle between them (t clamped to 0..1).
inline glm::vec3 SlerpDirection(const glm::vec3& a, const glm::vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(d);
    if (angle < 1e-5f) return b;
    glm::vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) axis = std::abs(a.x) < 0.9f ? glm::cross(a, glm::vec3(1, 0, 0)) : glm::cross(a, glm::vec3(0, 1, 0));
    return glm::normalize(glm::angleAxis(angle * t, glm::normalize(axis)) * a);
}

}  // namespace Flight
