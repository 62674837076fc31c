#pragma once
// Aims the bow at a point by its aim angles (as the aim rule turns them), for tests that need a
// shot at a place rather than the controls that get it there.
#include <cmath>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "gameplay/Bow.h"

namespace qf {

// Where the bow's undrifted flight crosses the upright plane through `point` that faces the
// camera; nullopt when it does not within the bow's trace.
inline std::optional<glm::vec3> NeutralCrossing(const Bow& bow, glm::vec3 point) {
    glm::vec3 eye = bow.mainCam->transform().position();
    glm::vec3 n = point - eye;
    n.y = 0;
    if (glm::length(n) < 1e-4f) return std::nullopt;
    n = glm::normalize(n);
    std::optional<glm::vec3> at;
    bow.traceNeutralFlight([&](const glm::vec3& a, const glm::vec3& b, int) {
        float da = glm::dot(a - point, n), db = glm::dot(b - point, n);
        if (da > 0 || db < 0) return false;
        float f = da == db ? 0.0f : da / (da - db);
        at = a + (b - a) * f;
        return true;
    });
    return at;
}

inline float YawTo(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
inline float PitchTo(glm::vec3 d) { return glm::degrees(std::asin(glm::clamp(glm::normalize(d).y, -1.0f, 1.0f))); }

// The aim angles (yaw, pitch as Bow.cam_X_Rot, cam_Pitch_Rot) at which the undrifted flight
// crosses `point`'s plane at the point, found by correcting the angles from a look straight at
// it. The camera is left turned to the answer.
inline glm::vec2 AnglesFor(Bow& bow, glm::vec3 point) {
    auto& cam = bow.mainCam->transform();
    glm::vec3 eye = cam.position();
    glm::vec2 aim{YawTo(point - eye), -PitchTo(point - eye)};
    for (int i = 0; i < 30; ++i) {
        cam.SetEulerAngles(glm::vec3(aim.y, aim.x, 0));
        std::optional<glm::vec3> at = NeutralCrossing(bow, point);
        if (!at) {
            aim.y -= 2.0f;  // falls short of the plane: look up
            continue;
        }
        if (glm::length(*at - point) < 0.002f) break;
        aim.x += YawTo(point - eye) - YawTo(*at - eye);
        aim.y -= PitchTo(point - eye) - PitchTo(*at - eye);
    }
    cam.SetEulerAngles(glm::vec3(aim.y, aim.x, 0));
    return aim;
}

// Turns the camera so that the reticle shows the point; returns how far (metres) the reticle's
// point is left from it.
inline float AimReticleAt(Bow& bow, glm::vec3 point) {
    glm::vec2 aim = AnglesFor(bow, point);
    bow.cam_X_Rot = aim.x;
    bow.cam_Pitch_Rot = aim.y;
    bow.mainCam->transform().SetEulerAngles(glm::vec3(aim.y, aim.x, 0));
    bow.setDirectionLine();
    return glm::length(point - bow.laserEndPos);
}

}  // namespace qf
