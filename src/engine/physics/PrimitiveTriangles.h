#pragma once
// The triangles of a MeshFilter primitive, for mesh colliders: the renderer's own generator, so
// what collides is what is drawn. Its own header because the renderer's mesh types and the
// MeshFilter component's cannot share a translation unit (both name a qv::PrimitiveKind).
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace qv::physics_detail {

enum class Primitive { Box, Sphere, Cylinder, Cone, Capsule, Disc, Annulus, Plane, Quad };

struct PrimitiveParams {
    Primitive kind = Primitive::Box;
    glm::vec3 size{1};
    float radius = 0.5f;
    float innerRadius = 0.25f;
    float height = 1;
    int segments = 24;
};

// Laid out as MeshFilter documents its primitives (a disc or annulus in the XZ plane, facing +Y).
void PrimitiveTriangles(const PrimitiveParams& p, std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices);

} // namespace qv::physics_detail
