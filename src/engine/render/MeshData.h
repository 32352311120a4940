#pragma once
// Triangle meshes on the CPU: the primitive shapes the renderer draws and physics builds mesh
// colliders from, so both see exactly the same triangles. Headless.
//
// Conventions (left-handed world, +Z forward): a front face winds so that cross(b - a, c - a)
// points out of it. Shapes are centred on the origin; round shapes' axes run along +Y, except the
// disc, annulus and quad, which lie in the XY plane facing -Z (towards a camera looking along +Z).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace qv {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;     // one per position
    std::vector<glm::vec4> colors;      // empty, or one per position
    std::vector<glm::vec2> uvs;         // empty, or one per position (v = 0 at the bottom)
    std::vector<std::uint32_t> indices; // triangles
    // Skinned meshes: four joint indices (below kMaxJoints) and their weights per position; both
    // empty for rigid meshes.
    std::vector<glm::vec4> joints;
    std::vector<glm::vec4> weights;
};

inline constexpr int kMaxJoints = 32; // joints one skinned mesh may use (the shader's array)

enum class PrimitiveShape { Box, Sphere, Cylinder, Cone, Capsule, Disc, Annulus, Plane, Quad };

// One description per shape; only the fields the kind uses matter (and key the mesh cache).
struct PrimitiveDesc {
    PrimitiveShape kind = PrimitiveShape::Box;
    glm::vec3 size{1.0f};      // Box: full extents. Plane (XZ, faces +Y) and Quad (XY, faces -Z): x, y|z
    float radius = 0.5f;       // Sphere, Cylinder, Cone (base), Capsule, Disc, Annulus (outer)
    float innerRadius = 0.25f; // Annulus
    float height = 2.0f;       // Cylinder, Cone, Capsule (total, caps included)
    int segments = 32;         // around the axis
    int rings = 16;            // Sphere and Capsule caps: latitude bands

    static PrimitiveDesc Box(glm::vec3 size = glm::vec3(1.0f));
    static PrimitiveDesc Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
    static PrimitiveDesc Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
    static PrimitiveDesc Cone(float radius = 0.5f, float height = 1.0f, int segments = 32);
    static PrimitiveDesc Capsule(float radius = 0.5f, float height = 2.0f, int segments = 32, int rings = 8);
    static PrimitiveDesc Disc(float radius = 0.5f, int segments = 48);
    static PrimitiveDesc Annulus(float inner, float outer, int segments = 48);
    static PrimitiveDesc Plane(float width = 10.0f, float depth = 10.0f);
    static PrimitiveDesc Quad(float width = 1.0f, float height = 1.0f);
    friend bool operator==(const PrimitiveDesc&, const PrimitiveDesc&) = default;
};

// The triangles of a primitive (segments/rings are clamped to sane minimums).
MeshData BuildPrimitive(const PrimitiveDesc& desc);
// A stable text key of the fields that shape the mesh ("sphere r0.5 s32 k16").
std::string PrimitiveKey(const PrimitiveDesc& desc);
// Empty when the mesh is drawable; otherwise what is wrong with it (index out of range, ...).
std::string ValidateMesh(const MeshData& mesh);
// Smooth per-vertex normals from the triangles (area weighted), for authored meshes without them.
void ComputeNormals(MeshData& mesh);

} // namespace qv
