#pragma once
// A mesh from `vertices` (object-local points) and `indices` (three per triangle). Static meshes
// are used as exact triangle meshes; with `convex`, or when the collider moves with a body, the
// convex hull of the vertices is used instead (indices are then not needed).
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    bool convex = false;

    void fields(Fields& f) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
    ShapeKey Key() const override;
};

}  // namespace engine
