#pragma once
// Procedural meshes: the shapes the scene files name ("box", "sphere", "cylinder", "cone", "disc",
// "ring", "torus", "plane") built on the CPU. The GL backend uploads each distinct shape once,
// keyed by MeshShape::Key().
//
// Orientation (object space, metres):
//   box       centred, edges `size`
//   sphere    centred, `radius`
//   cylinder  axis +Y, centred, `radius`, `height`
//   cone      axis +Y, base at -height/2, tip at +height/2
//   disc      in the XY plane facing -Z (and +Z: both sides), `radius`; with `thickness` > 0
//             a solid puck of that thickness along Z
//   ring      annulus in the XY plane between `innerRadius` and `radius`, both sides; with
//             `thickness` > 0 extruded along Z (target rings)
//   torus     arc of `arc` degrees in the XY plane from +X towards +Y, major `radius`, tube
//             `tubeRadius` (bow limbs)
//   plane     in the XZ plane facing +Y, `size.x` by `size.z`, a grid of segments/4 cells a side
//             (8 by default; per-vertex fog needs a few over a big ground)
#include <cstdint>
#include <string>
#include <vector>
#include <glm/glm.hpp>

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

struct MeshShape {
    std::string kind = "box";
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    float innerRadius = 0.25f;
    float height = 1.0f;
    float thickness = 0.0f;
    float tubeRadius = 0.05f;
    float arc = 360.0f;
    int segments = 32;
    // Identifies the built geometry: equal keys give equal meshes (only the parameters the kind
    // uses take part).
    std::string Key() const;
    bool operator==(const MeshShape&) const = default;
};

class MeshBuilder {
public:
    static bool IsKnownKind(const std::string& kind);
    // The mesh of a shape; an unknown kind gives an empty mesh (the caller logs it once).
    static MeshData Build(const MeshShape& shape);
};

}  // namespace engine
