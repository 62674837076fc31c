#pragma once
// The physics world (on Bullet) and the frame's physics phase.
//
// Each frame the phase adds the frame's scaled time to an accumulator and runs fixed steps of
// 1/60 s while a whole step is due, at most 5 (the rest of a long frame is dropped). Before a step
// every collider and kinematic body that was moved (by hand, a tween, an animation or a moving
// parent) is brought to its transform's pose; after it every dynamic body writes its pose back.
//
// Contacts. The motion of every dynamic body over a step is swept against all colliders, so a
// fast arrow never passes through a thin trigger unseen. After each step, on the main thread:
// OnTriggerEnter(other) for pairs where either collider is a trigger, OnCollisionEnter(collision)
// for solid pairs, each on the enabled components of both colliders' objects (and of the body's
// object when the collider sits on a child of it). Enters come in order of time of first contact
// within the step; a pair reports enter once until it separates. Pairs need a dynamic body on at
// least one side. When a callback destroys or disables a collider, a body or an object, no later
// call of that step mentions it; a dynamic body whose callback destroys it (or makes it
// kinematic) stays where it touched.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;

class Physics : public System {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr int kMaxStepsPerFrame = 5;

    Physics();
    ~Physics() override;

    // The physics world of the running engine; null when none was installed.
    static Physics* Instance();

    // The first hit along the ray at any distance up to maxDistance, triggers included.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    static glm::vec3 gravity() { return {0.0f, -9.81f, 0.0f}; }

    void OnPhysics(float dt) override;
    // One fixed step and its contact callbacks (the frame calls this; tests may too).
    void Step();
    uint64_t stepCount() const { return steps_; }

    // Registration, called by the components.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    Rigidbody* AttachedBody(const Collider* c) const;
    // Logged once per run when a physics component comes alive with no physics world.
    static void WarnNotInstalled(const std::string& objectName);

    struct Impl;

private:
    bool RaycastWorld(const Ray& ray, RaycastHit& hit, float maxDistance);
    Impl& World();  // made on first use

    static Physics* instance_;
    std::unique_ptr<Impl> impl_;
    double accumulator_ = 0;
    uint64_t steps_ = 0;
};

}  // namespace engine
