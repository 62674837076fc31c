#pragma once
// Base of every collider. A collider takes part in the physics world while it is enabled and its
// object is active: disabling it, deactivating the object or destroying either takes it out at
// once, so no contact or ray cast reports it afterwards.
//
// A collider on an object with a Rigidbody, or on a child of one, belongs to that body: solid
// colliders form the body's shape (a compound when there are several or they are offset), trigger
// colliders ride along with it. Any other collider is static; moving its transform (by hand, a
// tween or an animation, also through a moving parent) moves it.
//
// The shape is read from the fields when the collider enters the world and again whenever the
// fields or the object's world scale change.
#include <array>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
class BulletWorld;

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports OnTriggerEnter to both sides and never pushes anything.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local units.
    glm::vec3 center{0.0f};

    // The body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is in the physics world.
    bool inWorld() const { return slot_ != nullptr; }

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMarkedForDestroy() override;

    // Shape parameters compared each step to notice field changes.
    struct ShapeKey {
        std::array<float, 6> values{};
        const void* data = nullptr;
        size_t count = 0;
        bool operator==(const ShapeKey&) const = default;
    };

protected:
    friend class BulletWorld;
    // Builds the shape for the given world scale; convexOnly when it must move with a body.
    // Null when the fields describe nothing (logged).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const = 0;
    virtual ShapeKey Key() const = 0;
    // Bullet's default 4 cm margin swallows thin shapes (a 1 cm disc); keep it within the shape.
    static float MarginFor(float smallestHalfExtent);

private:
    void* slot_ = nullptr;  // owned by Physics while in the world
};

}  // namespace engine
