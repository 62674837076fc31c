#pragma once
// What the arrow's flight and what predicts it (the reticle, the shot trace's windless path)
// share: how the arrow turns toward its velocity each frame, and its flight from a launch stepped
// as the physics steps it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {
class GameObject;
}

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

// How far the arrow's tip (the front of its box) lies ahead of its centre along its axis (m).
float TipDistance(const engine::GameObject& arrow);

// The flight of the tip of `arrow` launched now from where it lies with the impulse of its axis
// times `force` plus (offset, 0), one physics step at a time (from, to, step index), until visit
// returns true (then true) or `seconds` have passed (false).
bool TraceLaunch(const engine::GameObject& arrow, float force, glm::vec2 offset, float seconds,
                 const std::function<bool(const glm::vec3&, const glm::vec3&, int)>& visit);

// The first thing (the aiming plane aside) on the segment a -> b: its point and the fraction of
// the segment travelled to it.
bool FirstContact(const glm::vec3& a, const glm::vec3& b, glm::vec3& point, float& fraction);

// The points of that flight, from the launch to where it first touches anything (or to the end
// of `seconds`), one a physics step.
std::vector<glm::vec3> LaunchPath(const engine::GameObject& arrow, float force, glm::vec2 offset, float seconds);

}  // namespace Flight
