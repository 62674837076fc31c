#pragma once
// The practice arrow after its launch: the camera chases it and it turns along its flight; its
// first trigger contact stops it and decides between a good hit (a trigger tagged "target", any
// part of it) and a miss (any other trigger but the aiming plane). A good hit moves the range to
// its next step; a miss puts a new arrow on the bow for the same step.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Rigidbody;
}

class Practice_Arrow : public engine::Component {
public:
    // The camera's rotation while it looks at an arrow stuck in a target.
    static const glm::quat kHitViewRotation;
    static constexpr glm::vec3 kHitViewOffset{-1.5f, 0.0f, -2.5f};

    engine::Rigidbody* rgd = nullptr;
    engine::TweenHandle cameraTween;  // the chase tween of the latest frame of the flight
    engine::GameObject* CollideWith = nullptr;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Routine throughEffect(engine::GameObject* obj);
    engine::Routine loseEffect();
};
