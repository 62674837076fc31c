#pragma once
// A sphere of `radius` metres, scaled by the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    void fields(Fields& f) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
    ShapeKey Key() const override;
};

}  // namespace engine
