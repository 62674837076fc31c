#pragma once
// Sweeps the motion of every dynamic body over a step against all colliders, so a fast arrow never
// passes through a thin trigger unseen: each collider it crossed is listed as touching, and as an
// enter at the fraction of the step where it first touched when the pair did not touch before.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class BulletWorld;
class Collider;
class ContactPairs;
struct BodySlot;
struct ColliderSlot;

class SweepTest {
public:
    SweepTest(BulletWorld& world, ContactPairs& pairs) : world_(world), pairs_(pairs) {}

    // Each dynamic body from where it started the step to where the step took it.
    void SweepMovedBodies();

    // A collider the sweep crossed.
    struct Hit {
        Collider* other;
        float fraction;  // of the step at first contact
        glm::vec3 point;
        glm::vec3 normal;
    };

private:
    void SweepBody(BodySlot& b);
    bool NeedsSweep(const ColliderSlot& s, float moved, float turned);
    void CollectHits(BodySlot& b, ColliderSlot& s);
    void RecordHit(BodySlot& b, ColliderSlot& s, const Hit& h);

    BulletWorld& world_;
    ContactPairs& pairs_;
    std::vector<Hit> hits_;
    bool warnedConcave_ = false;
};

}  // namespace engine
