/*
 * Builds meshes straight from primitive descriptions, with no window or renderer, and checks the
 * data itself. One table-driven test puts each listed shape through the validator and then walks
 * its triangles. The others pin sizes, cache keys, the validator's messages and normals recomputed
 * from positions and indices. The tests share nothing but the constant shape table, so they can
 * run in any order.
 */
#include "render/MeshData.h"

#include <gtest/gtest.h>

namespace {

using qv::PrimitiveDesc;

// The name is used in failure messages only. A shape added here gets both the validity and the
// winding check.
const struct {
    const char* name;
    PrimitiveDesc desc;
} kShapes[] = {
    {"box", PrimitiveDesc::Box({1, 2, 3})},
    {"sphere", PrimitiveDesc::Sphere(0.5f, 16, 8)},
    {"cylinder", PrimitiveDesc::Cylinder(0.5f, 2, 12)},
    {"cone", PrimitiveDesc::Cone(0.5f, 1, 12)},
    {"capsule", PrimitiveDesc::Capsule(0.5f, 2, 12, 4)},
    {"disc", PrimitiveDesc::Disc(1, 24)},
    {"annulus", PrimitiveDesc::Annulus(0.6f, 1, 24)},
    {"plane", PrimitiveDesc::Plane(10, 10)},
    {"quad", PrimitiveDesc::Quad(1, 1)},
};

// Every triangle must wind towards its vertices' normals: that is what back-face culling and
// lighting assume, and a flipped triangle shows as a hole.
TEST(MeshData, EveryPrimitiveIsValidAndFacesItsNormals) {
    for (const auto& s : kShapes) {
        const qv::MeshData m = qv::BuildPrimitive(s.desc);
        EXPECT_EQ(qv::ValidateMesh(m), "") << s.name;
        ASSERT_FALSE(m.indices.empty()) << s.name;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                            c = m.positions[m.indices[i + 2]];
            // The sum is left unnormalised because only the sign of its dot product with the face
            // normal matters.
            const glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            // The cross product's length is twice the triangle's area, so zero means a collapsed
            // triangle. This is tested first because such a triangle would also give a zero dot
            // product and be reported as facing away.
            ASSERT_GT(glm::length(face), 0.0f) << s.name << " degenerate triangle " << i / 3;
            ASSERT_GT(glm::dot(face, n), 0.0f) << s.name << " triangle " << i / 3 << " faces away from its normals";
        }
    }
}

TEST(MeshData, ShapesHaveTheirAuthoredExtents) {
    auto bounds = [](const qv::MeshData& m) {
        // The bounds start inverted, so the first vertex replaces both.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (auto p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
        return std::pair{lo, hi};
    };
    auto [blo, bhi] = bounds(qv::BuildPrimitive(PrimitiveDesc::Box({1, 2, 3})));
    // Exact comparison works here: the halves 0.5, 1 and 1.5 have exact float values.
    EXPECT_EQ(bhi - blo, glm::vec3(1, 2, 3));
    auto [clo, chi] = bounds(qv::BuildPrimitive(PrimitiveDesc::Capsule(0.5f, 3)));
    // A capsule's height includes its round caps: radius 0.5 and height 3 span 3 in y, not 3 + 2 *
    // 0.5 = 4.
    EXPECT_NEAR(chi.y - clo.y, 3.0f, 1e-5f);
    EXPECT_NEAR(chi.x, 0.5f, 1e-5f);
    for (auto p : qv::BuildPrimitive(PrimitiveDesc::Sphere(2)).positions) EXPECT_NEAR(glm::length(p), 2.0f, 1e-5f);
    // Annulus: every vertex on the inner or outer circle, in the z = 0 plane, facing -Z.
    const qv::MeshData ring = qv::BuildPrimitive(PrimitiveDesc::Annulus(0.6f, 1.0f));
    for (std::size_t i = 0; i < ring.positions.size(); ++i) {
        const float r = glm::length(ring.positions[i]);
        EXPECT_TRUE(std::abs(r - 0.6f) < 1e-5f || std::abs(r - 1.0f) < 1e-5f) << r;
        EXPECT_EQ(ring.positions[i].z, 0.0f);
        EXPECT_EQ(ring.normals[i], glm::vec3(0, 0, -1));
    }
}

TEST(MeshData, KeysTellDifferentShapesApart) {
    EXPECT_EQ(qv::PrimitiveKey(PrimitiveDesc::Sphere(0.5f)), qv::PrimitiveKey(PrimitiveDesc::Sphere(0.5f)));
    EXPECT_NE(qv::PrimitiveKey(PrimitiveDesc::Sphere(0.5f)), qv::PrimitiveKey(PrimitiveDesc::Sphere(0.6f)));
    EXPECT_NE(qv::PrimitiveKey(PrimitiveDesc::Cylinder()), qv::PrimitiveKey(PrimitiveDesc::Cone(0.5f, 2)));
    EXPECT_NE(qv::PrimitiveKey(PrimitiveDesc::Annulus(0.2f, 1)), qv::PrimitiveKey(PrimitiveDesc::Annulus(0.3f, 1)));
    // Fields a kind does not use do not split the cache.
    PrimitiveDesc box = PrimitiveDesc::Box();
    box.radius = 9;
    EXPECT_EQ(qv::PrimitiveKey(box), qv::PrimitiveKey(PrimitiveDesc::Box()));
}

TEST(MeshData, ValidateNamesWhatIsWrong) {
    qv::MeshData m = qv::BuildPrimitive(PrimitiveDesc::Quad());
    // The quad has 4 vertices and 6 indices, so 99 lands at position 6. Two valid indices follow
    // it to keep the count at 9, a multiple of 3, leaving the range as the only error.
    m.indices.push_back(99);
    m.indices.push_back(0);
    m.indices.push_back(1);
    EXPECT_NE(qv::ValidateMesh(m).find("index 6 = 99 is out of range"), std::string::npos) << qv::ValidateMesh(m);
    m = qv::BuildPrimitive(PrimitiveDesc::Quad());
    m.normals.pop_back();
    EXPECT_NE(qv::ValidateMesh(m).find("3 normals for 4 vertices"), std::string::npos);
    m = qv::BuildPrimitive(PrimitiveDesc::Quad());
    // Five indices remain, which leaves the second triangle incomplete.
    m.indices.pop_back();
    EXPECT_NE(qv::ValidateMesh(m).find("not a multiple of 3"), std::string::npos);
}

TEST(MeshData, ComputedNormalsPointOutOfFrontFaces) {
    qv::MeshData m = qv::BuildPrimitive(PrimitiveDesc::Quad());
    // With the old normals gone, the results can come only from the positions and the winding.
    m.normals.clear();
    qv::ComputeNormals(m);
    for (auto n : m.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

} // namespace
