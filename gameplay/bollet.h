#pragma once
// The arrow: keeps pointing along its flight, lets the camera chase it, and decides on its first
// trigger contact whether it scored (a ring or a target) or missed (a border).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"
#include "gameplay/UIManager.h"

namespace engine {
class Rigidbody;
}

class bollet : public engine::Component {
public:
    static engine::GameObject* arrowBcakEnd;  // the newest arrow's "end" child

    engine::GameObject* laserLine = nullptr;
    engine::GameObject* reticalPointer = nullptr;
    engine::Rigidbody* rgd = nullptr;
    std::vector<engine::GameObject*> arrowPattern;
    engine::TweenHandle cameraTween;
    glm::vec3 pos{0};

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Routine rightThrough(engine::GameObject* obj, float score, bool bonuce);
    engine::Routine WrongThrow();
    engine::Routine onKillPos();

    // An arrow in flight slower than this (m/s) lies still; after this long (s) so, it has missed.
    static constexpr float kRestSpeed = 0.2f;
    static constexpr float kRestMiss = 1.5f;

private:
    // Ends the flight as a miss where no trigger was touched (the arrow left the range or lies
    // still).
    void MissWithoutContact();
    // The arrow stops where it is: the chase's tween is killed, the body and the box go.
    void StopFlight();
    // Where the pop-up of a hit on `hit` goes: the arrow's tip as seen from the camera's pose for
    // the look at the hit.
    HitSpot hitSpot(const engine::GameObject& hit, bool bonuce, glm::vec3 eye, glm::quat look) const;
    // The arrow's tip (world).
    glm::vec3 tipPosition() const;
    // Reduced motion: the camera does not fly after the arrow; it cuts once to a view of the
    // target, and the looks at a hit and back to the archer are cuts too.
    void CutToTarget(engine::Transform& cam);
    void MoveCamera(engine::Transform& cam, const glm::vec3& to, const glm::quat& turn, float seconds, bool local) const;
    float restSeconds_ = 0;  // how long the arrow in flight has lain still
    bool reducedMotion_ = false;  // read when the arrow is created
    bool cut_ = false;            // the view has cut to the target for this flight
};
