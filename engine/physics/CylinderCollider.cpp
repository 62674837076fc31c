/*
 * Builds a Bullet cylinder from radius, height and axis under the object's world scale. Bullet
 * wants half sizes and has a separate class for each axis, so the sizes are worked out first and
 * then placed in that class's order.
 */
#include "engine/physics/CylinderCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void CylinderCollider::fields(Fields& f) {
    Collider::fields(f);
    f("radius", radius);
    f("height", height);
    f("axis", axis);
}

std::unique_ptr<btCollisionShape> CylinderCollider::CreateShape(const glm::vec3& scale, bool) const {
    int a = axis;
    if (a < 0 || a > 2) {
        Log::Warning("CylinderCollider on " + name() + ": axis " + std::to_string(axis) + " is not 0, 1 or 2; using 1 (Y)");
        a = 1;
    }
    glm::vec3 s = glm::abs(scale);
    float along = s[a];
    // A cylinder stays round, so the larger cross scale wins. With axis 1, scale (2, 3, 4), radius
    // 0.5 and height 1, across is 4, r is 2 and h is 1.5.
    float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    // The floor keeps a zero radius or a flattened scale from giving a shape without size.
    float r = std::max(std::abs(radius) * across, 1e-4f);
    float h = std::max(std::abs(height) * along * 0.5f, 1e-4f);
    std::unique_ptr<btCylinderShape> shape;
    if (a == 0) shape = std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
    else if (a == 1) shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
    else shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
    shape->setMargin(MarginFor(std::min(r, h)));
    return shape;
}

Collider::ShapeKey CylinderCollider::Key() const {
    ShapeKey k;
    k.values = {radius, height, float(axis), center.x, center.y, center.z};
    return k;
}

}  // namespace engine
