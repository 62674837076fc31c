#pragma once
// A cylinder of `radius` and `height` metres along one local axis; a short one is a disc (the
// target's rings are discs stacked along their axis).
#include "engine/physics/Collider.h"

namespace engine {

class CylinderCollider : public Collider {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    float radius = 0.5f;
    float height = 1.0f;
    int axis = Y;  // 0 = X, 1 = Y, 2 = Z

    void fields(Fields& f) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
    ShapeKey Key() const override;
};

}  // namespace engine
