#pragma once
// A headless engine with the physics world installed, helpers to build bodies and colliders, and
// a component that records the contacts its object receives.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace qf_test {

// Records every contact callback of its object, in arrival order, into a shared journal as
// "receiver<-other" (prefixed "C:" for collisions), and runs an optional reaction.
class ContactRecorder : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::vector<std::string> triggers;
    std::vector<engine::Collision> collisions;
    std::function<void(engine::Collider&)> onTrigger;
    std::function<void(engine::Collision&)> onCollision;

    void OnTriggerEnter(engine::Collider& other) override {
        triggers.push_back(other.gameObject().name);
        if (journal) journal->push_back(gameObject().name + "<-" + other.gameObject().name);
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(engine::Collision& c) override {
        collisions.push_back(c);
        if (journal) journal->push_back("C:" + gameObject().name + "<-" + c.gameObject->name);
        if (onCollision) onCollision(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        physics_ = engine_->AddSystem(std::make_unique<engine::Physics>());
    }
    void TearDown() override { engine_.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kDt);
    }

    // pos is local to the parent when one is given.
    engine::GameObject* Object(const std::string& name, glm::vec3 pos = glm::vec3(0), engine::Transform* parent = nullptr) {
        engine::GameObject* g = engine::GameObject::Create(name, parent);
        if (parent) g->transform().SetLocalPosition(pos);
        else g->transform().SetPosition(pos);
        return g;
    }

    engine::BoxCollider* Box(engine::GameObject* g, glm::vec3 size, bool trigger = false) {
        auto* b = g->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }

    // A thin disc facing the z axis, as the target's rings are.
    engine::CylinderCollider* Disc(engine::GameObject* g, float radius, float thickness, bool trigger = true) {
        auto* c = g->AddComponent<engine::CylinderCollider>();
        c->radius = radius;
        c->height = thickness;
        c->axis = engine::CylinderCollider::Z;
        c->isTrigger = trigger;
        return c;
    }

    engine::Rigidbody* Body(engine::GameObject* g, float mass = 1.0f, bool gravity = true) {
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        return rb;
    }

    ContactRecorder* Recorder(engine::GameObject* g, std::vector<std::string>* journal = nullptr) {
        auto* r = g->AddComponent<ContactRecorder>();
        r->journal = journal;
        return r;
    }

    // An arrow: a 2 cm x 2 cm x 80 cm box of 50 g whose length lies along its local up axis,
    // turned to point along dir.
    engine::Rigidbody* Arrow(const std::string& name, glm::vec3 pos, glm::vec3 dir, bool gravity = false) {
        engine::GameObject* g = Object(name, pos);
        g->transform().SetRotation(glm::rotation(glm::vec3(0, 1, 0), glm::normalize(dir)));
        Box(g, glm::vec3(0.02f, 0.8f, 0.02f));
        return Body(g, 0.05f, gravity);
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::Physics* physics_ = nullptr;
};

}  // namespace qf_test
