/*
 * Builds a Bullet box from the size field and packs size and centre into its key.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {

void BoxCollider::fields(Fields& f) {
    Collider::fields(f);
    f("size", size);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale, bool) const {
    // Bullet takes half extents: size 2 at scale -3 gives 3. The floor keeps a flat box from
    // having zero thickness.
    glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    shape->setMargin(MarginFor(std::min({half.x, half.y, half.z})));
    return shape;
}

Collider::ShapeKey BoxCollider::Key() const {
    ShapeKey k;
    k.values = {size.x, size.y, size.z, center.x, center.y, center.z};
    return k;
}

}  // namespace engine
