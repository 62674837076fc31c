/*
 * Predicts an arrow's flight without moving the arrow. TraceLaunch steps the launch under gravity
 * and hands each step's tip movement to a visitor, which ends the trace by returning true.
 * LaunchPath passes one that tests each segment with FirstContact and collects points up to the
 * first hit.
 */
#include "gameplay/Flight.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace Flight {

float TipDistance(const GameObject& arrow) {
    // The box's y side runs along the arrow; without a box the arrow's own position stands for the
    // tip.
    auto* box = arrow.GetComponent<BoxCollider>();
    return box ? 0.5f * box->size.y * arrow.transform().lossyScale().y : 0.0f;
}

bool TraceLaunch(const GameObject& arrow, float force, glm::vec2 offset, float seconds,
                 const std::function<bool(const glm::vec3&, const glm::vec3&, int)>& visit) {
    const Transform& t = arrow.transform();
    float mass = 1.0f;
    if (auto* rb = arrow.GetComponent<Rigidbody>()) mass = std::max(rb->mass, 1e-6f);
    // The arrow leads with the tip of its box.
    const float half = TipDistance(arrow);
    glm::vec3 p = t.position();
    glm::vec3 up = t.up();
    // Impulse over mass gives velocity: force 20 on mass 2 starts at 10 along the arrow. The
    // offset pushes along world x and y.
    glm::vec3 v = (up * force + glm::vec3(offset, 0.0f)) / mass;
    const float dt = Physics::kFixedStep;
    const glm::vec3 g = Physics::gravity();
    const int steps = int(seconds / dt);
    for (int k = 0; k < steps; ++k) {
        // Frame by frame as in flight: the arrow turns toward its velocity, then the physics step
        // (semi-implicit: the velocity first, then the position with the new velocity).
        if (glm::length(v) > 1e-4f) up = SlerpDirection(up, glm::normalize(v), kArrowTurn * dt);
        glm::vec3 vNext = v + g * dt;
        glm::vec3 pNext = p + vNext * dt;
        // Both ends use this step's direction, so the next segment can start slightly off this
        // one's end.
        if (visit(p + up * half, pNext + up * half, k)) return true;
        p = pNext;
        v = vNext;
    }
    return false;
}

bool FirstContact(const glm::vec3& a, const glm::vec3& b, glm::vec3& point, float& fraction) {
    glm::vec3 d = b - a;
    float length = glm::length(d);
    if (length < 1e-6f) return false;
    Ray ray{a, d / length};
    float travelled = 0;
    // An object named "hitArea" does not stop the arrow: the cast resumes 1 mm past it, with four
    // casts at most.
    for (int i = 0; i < 4; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(ray, hit, length - travelled)) return false;
        travelled += hit.distance;
        if (!hit.gameObject || hit.gameObject->name != "hitArea") {
            point = hit.point;
            // Still measured from a: hitArea at 0.1, the nudge of 0.001 and a wall 0.199 further
            // give 0.3, or 0.6 of a 0.5 segment.
            fraction = travelled / length;
            return true;
        }
        travelled += 1e-3f;
        ray.origin = a + ray.direction * travelled;
    }
    return false;
}

std::vector<glm::vec3> LaunchPath(const GameObject& arrow, float force, glm::vec2 offset, float seconds) {
    std::vector<glm::vec3> path;
    TraceLaunch(arrow, force, offset, seconds, [&](const glm::vec3& from, const glm::vec3& to, int) {
        if (path.empty()) path.push_back(from);
        glm::vec3 point(0);
        float fraction = 0;
        if (FirstContact(from, to, point, fraction)) {
            path.push_back(point);
            return true;
        }
        path.push_back(to);
        return false;
    });
    return path;
}

}  // namespace Flight
