// Every procedural shape: closed triangle lists wound counter-clockwise seen from outside (the
// renderer culls back faces), normals of unit length, and the dimensions asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshBuilder.h"

using namespace engine;

namespace {

struct ShapeCase {
    const char* name;
    MeshShape shape;
    glm::vec3 expectMin, expectMax;  // bounding box
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

MeshShape Shape(const char* kind, auto&& tweak) {
    MeshShape s;
    s.kind = kind;
    tweak(s);
    return s;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

}  // namespace

TEST_P(Shapes, WindingNormalsAndBounds) {
    const ShapeCase& c = GetParam();
    MeshData m = MeshBuilder::Build(c.shape);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], c.expectMin[i], 0.02f) << c.name << " axis " << i;
        EXPECT_NEAR(hi[i], c.expectMax[i], 0.02f) << c.name << " axis " << i;
    }
    // The face normal from the winding agrees with the vertex normals.
    int wrong = 0, counted = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &d = m.vertices[m.indices[t + 2]];
        const glm::vec3 ab = b.position - a.position, ad = d.position - a.position;
        glm::vec3 n = glm::cross(ab, ad);
        // Degenerate at a pole or a tip: two corners at one point. Against the edges' lengths, as
        // the cross product of one edge with itself is not always 0 (fused multiply-adds, as
        // ARM64 builds use, leave a rounding remainder of either sign).
        if (glm::length(n) <= 1e-6f * glm::length(ab) * glm::length(ad)) continue;
        ++counted;
        if (glm::dot(n, a.normal + b.normal + d.normal) <= 0) ++wrong;
    }
    EXPECT_GT(counted, 0);
    EXPECT_EQ(wrong, 0) << c.name << ": triangles wound against their normals";
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
}

INSTANTIATE_TEST_SUITE_P(
    All, Shapes,
    ::testing::Values(
        ShapeCase{"box", Shape("box", [](MeshShape& s) { s.size = {2, 1, 0.5f}; }), {-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}},
        ShapeCase{"sphere", Shape("sphere", [](MeshShape& s) { s.radius = 0.7f; }), {-0.7f, -0.7f, -0.7f}, {0.7f, 0.7f, 0.7f}},
        ShapeCase{"cylinder", Shape("cylinder", [](MeshShape& s) { s.radius = 0.3f; s.height = 2; }), {-0.3f, -1, -0.3f}, {0.3f, 1, 0.3f}},
        ShapeCase{"cone", Shape("cone", [](MeshShape& s) { s.radius = 0.5f; s.height = 1; }), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        ShapeCase{"flat disc", Shape("disc", [](MeshShape& s) { s.radius = 1; }), {-1, -1, 0}, {1, 1, 0}},
        ShapeCase{"thick disc", Shape("disc", [](MeshShape& s) { s.radius = 1; s.thickness = 0.2f; }), {-1, -1, -0.1f}, {1, 1, 0.1f}},
        ShapeCase{"thick ring", Shape("ring", [](MeshShape& s) { s.innerRadius = 0.4f; s.radius = 0.6f; s.thickness = 0.1f; }), {-0.6f, -0.6f, -0.05f}, {0.6f, 0.6f, 0.05f}},
        ShapeCase{"torus arc", Shape("torus", [](MeshShape& s) { s.radius = 1; s.tubeRadius = 0.1f; s.arc = 90; }), {0, 0, -0.1f}, {1.1f, 1.1f, 0.1f}},  // the tube is round in the plane of the arc and Z
        ShapeCase{"full torus", Shape("torus", [](MeshShape& s) { s.radius = 1; s.tubeRadius = 0.2f; s.arc = 360; }), {-1.2f, -1.2f, -0.2f}, {1.2f, 1.2f, 0.2f}},
        ShapeCase{"plane", Shape("plane", [](MeshShape& s) { s.size = {4, 0, 6}; }), {-2, 0, -3}, {2, 0, 3}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(MeshShapeKey, OnlyTheParametersAShapeUsesTellMeshesApart) {
    MeshShape a;
    a.kind = "sphere";
    MeshShape b = a;
    b.size = {3, 3, 3};  // a sphere ignores size
    EXPECT_EQ(a.Key(), b.Key());
    b.radius = 0.6f;
    EXPECT_NE(a.Key(), b.Key());
    MeshShape r1, r2;
    r1.kind = r2.kind = "ring";
    r2.innerRadius = 0.3f;
    EXPECT_NE(r1.Key(), r2.Key());
    EXPECT_FALSE(MeshBuilder::IsKnownKind("teapot"));
    MeshShape bad;
    bad.kind = "teapot";
    EXPECT_TRUE(MeshBuilder::Build(bad).indices.empty());
}
