#pragma once
// A box, `size` metres along the object's local axes (before the object's scale).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    void fields(Fields& f) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
    ShapeKey Key() const override;
};

}  // namespace engine
