/*
 * Turns the radius and the object's scale into a Bullet sphere shape.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {

void SphereCollider::fields(Fields& f) {
    Collider::fields(f);
    f("radius", radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale, bool) const {
    glm::vec3 s = glm::abs(scale);
    // Signs are dropped: radius 0.5 with scale (1, -3, 2) gives 1.5. A zero radius or scale gives
    // 0.0001.
    float r = std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), 1e-4f);
    return std::make_unique<btSphereShape>(r);
}

Collider::ShapeKey SphereCollider::Key() const {
    ShapeKey k;
    k.values = {radius, center.x, center.y, center.z, 0, 0};
    return k;
}

}  // namespace engine
