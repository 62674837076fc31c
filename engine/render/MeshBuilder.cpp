/*
 * Turns a shape description into vertices and triangle indices. Build picks a generator by kind,
 * and each generator appends to one Builder, whose mesh is then moved out to the caller.
 * Generators remember the vertex count before they add anything and index from there, so several
 * parts can share one mesh. Winding must stay counter-clockwise seen from outside, which is why
 * mirrored faces swap their vertex order. Key describes the same shape as text and has to follow
 * whatever Build reads.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData m;
    uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        m.vertices.push_back({p, n, uv});
        return uint32_t(m.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    // Quad a-b-c-d counter-clockwise seen from the side the normal points to.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // Both triangles share the diagonal a-c and keep the quad's winding.
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat quad from its corners, the normal taken from the winding.
    void FlatQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        // For example a (0,0,0), b (1,0,0), c (1,1,0) gives the normal (0,0,1), the side from
        // which a-b-c runs counter-clockwise.
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        Quad(Vertex(a, n, {0, 0}), Vertex(b, n, {1, 0}), Vertex(c, n, {1, 1}), Vertex(d, n, {0, 1}));
    }
};

// Each face gets four vertices of its own, 24 in all, because a corner shared by three faces could
// hold only one normal and the edges would shade round.
void Box(Builder& b, glm::vec3 s) {
    glm::vec3 h = s * 0.5f;
    // Each face: corners counter-clockwise seen from outside.
    const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                            {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    b.FlatQuad(c[1], c[0], c[3], c[2]);  // -Z
    b.FlatQuad(c[4], c[5], c[6], c[7]);  // +Z
    b.FlatQuad(c[0], c[4], c[7], c[3]);  // -X
    b.FlatQuad(c[5], c[1], c[2], c[6]);  // +X
    b.FlatQuad(c[3], c[7], c[6], c[2]);  // +Y
    b.FlatQuad(c[0], c[1], c[5], c[4]);  // -Y
}

void Sphere(Builder& b, float r, int seg) {
    // 32 segments give 16 rings, that is 17 rows of 33 vertices.
    int rings = std::max(4, seg / 2);
    uint32_t base = uint32_t(b.m.vertices.size());
    for (int i = 0; i <= rings; ++i) {
        float v = float(i) / rings, phi = v * kPi;
        // Exactly zero at the poles, so the pole triangles collapse cleanly.
        float sp = (i == 0 || i == rings) ? 0.0f : std::sin(phi), cp = (i == rings) ? -1.0f : std::cos(phi);
        // The last column repeats the first one's position with u = 1. Without it the closing quad
        // would run its texture backwards from almost 1 to 0.
        for (int j = 0; j <= seg; ++j) {
            float u = float(j) / seg, th = u * 2 * kPi;
            // The minus puts row 0 at the bottom pole, so v grows upwards.
            glm::vec3 n(sp * std::cos(th), -cp, sp * std::sin(th));
            b.Vertex(n * r, n, {u, v});
        }
    }
    uint32_t row = uint32_t(seg + 1);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            uint32_t a = base + i * row + j, c = a + row;
            // Seen from outside, the angle grows to the left, so going up first and then along
            // gives the counter-clockwise order.
            b.Quad(a, c, c + 1, a + 1);
        }
}

// A cap disc at height y (normal +Y or -Y) or, with a tip, a cone side.
void CylinderLike(Builder& b, float rBottom, float rTop, float h, int seg, bool caps) {
    float y0 = -h * 0.5f, y1 = h * 0.5f;
    // The side normal tilts up by the change of radius over the height: 0 for a cylinder, 0.5 for
    // a cone of radius 0.5 and height 1. The lower limit keeps a zero height from dividing by
    // zero.
    float slope = (rBottom - rTop) / std::max(h, 1e-6f);
    uint32_t base = uint32_t(b.m.vertices.size());
    for (int j = 0; j <= seg; ++j) {
        float u = float(j) / seg, th = u * 2 * kPi;
        glm::vec3 dir(std::cos(th), 0, std::sin(th));
        glm::vec3 n = glm::normalize(glm::vec3(dir.x, slope, dir.z));
        b.Vertex(dir * rBottom + glm::vec3(0, y0, 0), n, {u, 0});
        b.Vertex(dir * rTop + glm::vec3(0, y1, 0), n, {u, 1});
    }
    for (int j = 0; j < seg; ++j) {
        // Vertices were added in bottom and top pairs, so a and a+1 are this column, a+2 and a+3
        // the next.
        uint32_t a = base + 2 * j;
        b.Quad(a, a + 1, a + 3, a + 2);
    }
    if (!caps) return;
    for (int side = 0; side < 2; ++side) {
        float y = side ? y1 : y0, r = side ? rTop : rBottom;
        // A cone's tip has no radius and so needs no cap.
        if (r <= 0) continue;
        glm::vec3 n(0, side ? 1.0f : -1.0f, 0);
        uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        // The rim is added again instead of reusing the side's vertices, since the cap needs a
        // straight up or down normal for a sharp edge.
        uint32_t first = uint32_t(b.m.vertices.size());
        for (int j = 0; j <= seg; ++j) {
            float th = float(j) / seg * 2 * kPi;
            b.Vertex({std::cos(th) * r, y, std::sin(th) * r}, n, {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
        }
        for (int j = 0; j < seg; ++j) {
            // Seen from above the angle runs clockwise, so the top cap takes its rim vertices in
            // reverse.
            if (side) b.Tri(centre, first + j + 1, first + j);
            else b.Tri(centre, first + j, first + j + 1);
        }
    }
}

// Annulus in the plane z = z0 facing the given side (-1: -Z, +1: +Z). inner 0 gives a disc.
void FlatRing(Builder& b, float inner, float outer, float z0, float facing, int seg) {
    glm::vec3 n(0, 0, facing);
    uint32_t first = uint32_t(b.m.vertices.size());
    for (int j = 0; j <= seg; ++j) {
        float th = float(j) / seg * 2 * kPi;
        glm::vec2 d(std::cos(th), std::sin(th));
        // The inner rim's uv shrinks with the radius, so the texture lies flat across the whole
        // disc. With inner 0.25 and outer 0.5 the inner rim sits 0.25 from the texture's centre,
        // the outer rim 0.5.
        glm::vec2 uvo = 0.5f + 0.5f * d, uvi = 0.5f + 0.5f * d * (inner / std::max(outer, 1e-6f));
        b.Vertex({d * inner, z0}, n, uvi);
        b.Vertex({d * outer, z0}, n, uvo);
    }
    // With inner 0 the inner vertices all fall on the centre, and one triangle of each quad has no
    // area.
    for (int j = 0; j < seg; ++j) {
        uint32_t a = first + 2 * j;  // a inner, a+1 outer, a+2 next inner, a+3 next outer
        // Seen from -Z the angle runs clockwise, so the winding flips with the facing.
        if (facing < 0) b.Quad(a, a + 2, a + 3, a + 1);
        else b.Quad(a, a + 1, a + 3, a + 2);
    }
}

// Wall of a ring extruded along Z between z0 and z1, normals pointing out (or in).
void RingWall(Builder& b, float r, float z0, float z1, bool outward, int seg) {
    uint32_t first = uint32_t(b.m.vertices.size());
    for (int j = 0; j <= seg; ++j) {
        float th = float(j) / seg * 2 * kPi;
        glm::vec3 d(std::cos(th), std::sin(th), 0);
        glm::vec3 n = outward ? d : -d;
        b.Vertex(d * r + glm::vec3(0, 0, z0), n, {float(j) / seg, 0});
        b.Vertex(d * r + glm::vec3(0, 0, z1), n, {float(j) / seg, 1});
    }
    for (int j = 0; j < seg; ++j) {
        uint32_t a = first + 2 * j;
        // The outer and inner walls are seen from opposite sides, so their windings are opposite,
        // matching the normals.
        if (outward) b.Quad(a, a + 2, a + 3, a + 1);
        else b.Quad(a, a + 1, a + 3, a + 2);
    }
}

void Ring(Builder& b, float inner, float outer, float thickness, int seg) {
    // An inner radius beyond the outer one becomes equal to it, which leaves a ring of no width.
    inner = std::clamp(inner, 0.0f, outer);
    float z0 = -thickness * 0.5f, z1 = thickness * 0.5f;
    // Both faces are built even at zero thickness, because each one faces only its own side.
    FlatRing(b, inner, outer, z0, -1, seg);
    FlatRing(b, inner, outer, z1, +1, seg);
    if (thickness > 0) {
        RingWall(b, outer, z0, z1, true, seg);
        if (inner > 0) RingWall(b, inner, z0, z1, false, seg);
    }
}

void Torus(Builder& b, float major, float tube, float arcDeg, int seg) {
    float arc = std::clamp(arcDeg, 1.0f, 360.0f) * kPi / 180.0f;
    // The steps along the arc shrink with its length to keep their size about even: 32 segments
    // over 120 degrees give int(10.67) + 1 = 11 steps, with 16 around the tube.
    int along = std::max(3, int(seg * arc / (2 * kPi)) + 1), around = std::max(6, seg / 2);
    uint32_t base = uint32_t(b.m.vertices.size());
    for (int i = 0; i <= along; ++i) {
        float a = arc * i / along;
        glm::vec3 centre(std::cos(a) * major, std::sin(a) * major, 0);
        glm::vec3 out(std::cos(a), std::sin(a), 0);
        for (int j = 0; j <= around; ++j) {
            float t = 2 * kPi * j / around;
            // t = 0 points away from the torus centre and a quarter turn points to +Z. The unit
            // normal also serves as the offset from the tube's centre line.
            glm::vec3 n = out * std::cos(t) + glm::vec3(0, 0, 1) * std::sin(t);
            b.Vertex(centre + n * tube, n, {float(i) / along, float(j) / around});
        }
    }
    uint32_t row = uint32_t(around + 1);
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < around; ++j) {
            uint32_t a = base + i * row + j, c = a + row;
            b.Quad(a, c, c + 1, a + 1);
        }
    // The tolerance absorbs rounding in the degree conversion, so a full circle counts as closed
    // and gets no caps inside the tube.
    if (arc < 2 * kPi - 1e-3f) {
        // Close both ends of an open arc with flat caps.
        for (int end = 0; end < 2; ++end) {
            float a = end ? arc : 0;
            glm::vec3 centre(std::cos(a) * major, std::sin(a) * major, 0);
            glm::vec3 tangent(-std::sin(a), std::cos(a), 0);
            // The start cap faces back against the arc's direction and the end cap faces along it,
            // so their windings differ too.
            glm::vec3 n = end ? tangent : -tangent;
            glm::vec3 out(std::cos(a), std::sin(a), 0);
            uint32_t c = b.Vertex(centre, n, {0.5f, 0.5f});
            uint32_t first = uint32_t(b.m.vertices.size());
            for (int j = 0; j <= around; ++j) {
                float t = 2 * kPi * j / around;
                b.Vertex(centre + (out * std::cos(t) + glm::vec3(0, 0, 1) * std::sin(t)) * tube, n, {0.5f, 0.5f});
            }
            for (int j = 0; j < around; ++j) {
                if (end) b.Tri(c, first + j + 1, first + j);
                else b.Tri(c, first + j, first + j + 1);
            }
        }
    }
}

// Takes the unclamped segment count and applies its own limits: 32 gives 8 cells a side, anything
// below 8 gives 1, and 64 or more gives 16.
void Plane(Builder& b, glm::vec3 s, int seg) {
    // A grid rather than one quad, so per-vertex values (fog) follow the distance over a big ground.
    int n = std::clamp(seg / 4, 1, 16);
    float hx = s.x * 0.5f, hz = s.z * 0.5f;
    glm::vec3 up(0, 1, 0);
    uint32_t base = uint32_t(b.m.vertices.size());
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            float u = float(j) / n, v = float(i) / n;
            // uv repeats once per metre so a texture tiles over a large ground.
            b.Vertex({-hx + u * s.x, 0, -hz + v * s.z}, up, {u * s.x, v * s.z});
        }
    uint32_t row = uint32_t(n + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            uint32_t a = base + i * row + j;
            // Stepping towards +Z first and then +X is counter-clockwise seen from above.
            b.Quad(a, a + row, a + row + 1, a + 1);
        }
}

}  // namespace

// A parameter that Build starts to use for a kind must be added to that kind's key too, or
// different meshes would share one key. Counts are clamped as in Build, so 300 and 256 segments
// give the same key.
std::string MeshShape::Key() const {
    char buf[160];
    int seg = std::clamp(segments, 3, 256);
    if (kind == "box")
        std::snprintf(buf, sizeof buf, "box|%g|%g|%g", size.x, size.y, size.z);
    else if (kind == "plane")
        std::snprintf(buf, sizeof buf, "plane|%g|%g|%d", size.x, size.z, std::clamp(segments / 4, 1, 16));
    else if (kind == "sphere")
        std::snprintf(buf, sizeof buf, "sphere|%g|%d", radius, seg);
    else if (kind == "cylinder" || kind == "cone")
        std::snprintf(buf, sizeof buf, "%s|%g|%g|%d", kind.c_str(), radius, height, seg);
    else if (kind == "disc")
        std::snprintf(buf, sizeof buf, "disc|%g|%g|%d", radius, thickness, seg);
    else if (kind == "ring")
        std::snprintf(buf, sizeof buf, "ring|%g|%g|%g|%d", innerRadius, radius, thickness, seg);
    else if (kind == "torus")
        std::snprintf(buf, sizeof buf, "torus|%g|%g|%g|%d", radius, tubeRadius, arc, seg);
    else
        std::snprintf(buf, sizeof buf, "?%s", kind.c_str());
    // An unknown kind is keyed with a leading question mark, so it cannot match a known shape's
    // key.
    return buf;
}

// Must name the same kinds as the branches in Build and Key.
bool MeshBuilder::IsKnownKind(const std::string& k) {
    return k == "box" || k == "sphere" || k == "cylinder" || k == "cone" || k == "disc" || k == "ring" ||
           k == "torus" || k == "plane";
}

MeshData MeshBuilder::Build(const MeshShape& s) {
    Builder b;
    int seg = std::clamp(s.segments, 3, 256);
    // A cone is a cylinder with no top radius, and a disc is a ring with no hole.
    if (s.kind == "box") Box(b, s.size);
    else if (s.kind == "sphere") Sphere(b, s.radius, seg);
    else if (s.kind == "cylinder") CylinderLike(b, s.radius, s.radius, s.height, seg, true);
    else if (s.kind == "cone") CylinderLike(b, s.radius, 0.0f, s.height, seg, true);
    else if (s.kind == "disc") Ring(b, 0.0f, s.radius, std::max(0.0f, s.thickness), seg);
    else if (s.kind == "ring") Ring(b, s.innerRadius, s.radius, std::max(0.0f, s.thickness), seg);
    else if (s.kind == "torus") Torus(b, s.radius, s.tubeRadius, s.arc, seg);
    else if (s.kind == "plane") Plane(b, s.size, s.segments);
    // A returned member is not moved by itself, so without std::move both vectors would be copied.
    return std::move(b.m);
}

}  // namespace engine
