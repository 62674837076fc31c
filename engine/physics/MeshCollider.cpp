/*
 * Builds either a convex hull or an exact triangle mesh from the same vertex list, with the world
 * scale multiplied into each point. A null result means there is nothing to collide with, and a
 * warning has been logged. The triangle path hands its data to a shape that owns it, since Bullet
 * keeps only a pointer.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The triangle data must outlive the shape that points into it, so the shape owns it.
struct TriangleData {
    std::unique_ptr<btTriangleMesh> mesh;
};

// The order of the bases matters: TriangleData is built before the Bullet shape that reads it and
// destroyed after it. Swapping them would pass a mesh pointer that is not yet set.
class OwnedTriangleMeshShape : private TriangleData, public btBvhTriangleMeshShape {
public:
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> m)
        : TriangleData{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

void MeshCollider::fields(Fields& f) {
    Collider::fields(f);
    f("vertices", vertices);
    f("indices", indices);
    f("convex", convex);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale, bool convexOnly) const {
    if (vertices.size() < 3) {
        Log::Warning("MeshCollider on " + name() + ": fewer than 3 vertices; it collides with nothing");
        return nullptr;
    }
    if (convex || convexOnly) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : vertices) {
            glm::vec3 p = v * scale;
            // false puts off the bounds update, which would otherwise run for every point;
            // recalcLocalAabb does it once after the loop.
            hull->addPoint(btVector3(p.x, p.y, p.z), false);
        }
        hull->recalcLocalAabb();
        hull->setMargin(0.002f);
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    int triangles = 0;
    const int n = int(vertices.size());
    // One or two indices left over at the end are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            Log::Warning("MeshCollider on " + name() + ": triangle " + std::to_string(i / 3) +
                         " has an index outside the vertex list; skipped");
            continue;
        }
        glm::vec3 pa = vertices[a] * scale, pb = vertices[b] * scale, pc = vertices[c] * scale;
        mesh->addTriangle(btVector3(pa.x, pa.y, pa.z), btVector3(pb.x, pb.y, pb.z), btVector3(pc.x, pc.y, pc.z));
        ++triangles;
    }
    // Counts accepted triangles, so a list that is empty or has only bad indices yields no shape
    // rather than an empty tree.
    if (triangles == 0) {
        Log::Warning("MeshCollider on " + name() + ": no valid triangle; it collides with nothing");
        return nullptr;
    }
    return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh));
}

Collider::ShapeKey MeshCollider::Key() const {
    // Describes the mesh by its list sizes and the address of its vertices, so making a key costs
    // the same for a mesh of any size.
    ShapeKey k;
    k.values = {float(vertices.size()), float(indices.size()), convex ? 1.0f : 0.0f, center.x, center.y, center.z};
    k.data = vertices.data();
    k.count = indices.size();
    return k;
}

}  // namespace engine
