/*
 * Turns a Mesh into plain triangles by one of several routes, tried in order after Mesh::Check has
 * passed. A primitive kind is described by PrimitiveOf, built by BuildPrimitive and then turned by
 * the shape transform; otherwise shared data is copied as it is, and failing that the mesh's own
 * vertices are used, with their normals or shaded flat.
 */
#include "render/MeshOfFilter.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "components/MeshFilter.h"

namespace qv {

bool PrimitiveOf(const Mesh& m, PrimitiveDesc& d, glm::mat4& shape) {
    // Set before the switch, so the transform is valid whichever kind follows, even when the
    // result is false.
    shape = glm::mat4(1.0f);
    const int segs = std::max(3, m.segments);
    switch (m.kind) {
    case PrimitiveKind::Box: d = PrimitiveDesc::Box(m.size); return true;
    // Half as many bands as segments makes both steps the same angle: 32 segments and 16 bands are
    // 11.25 degrees each.
    case PrimitiveKind::Sphere: d = PrimitiveDesc::Sphere(m.radius, segs, std::max(4, segs / 2)); return true;
    case PrimitiveKind::Cylinder: d = PrimitiveDesc::Cylinder(m.radius, m.height, segs); return true;
    case PrimitiveKind::Cone: d = PrimitiveDesc::Cone(m.radius, m.height, segs); return true;
    case PrimitiveKind::Capsule:
        // The rings are per cap, which spans a quarter turn, hence a quarter of the segments.
        d = PrimitiveDesc::Capsule(m.radius, m.height, segs, std::max(2, segs / 4));
        return true;
    case PrimitiveKind::Disc:
    case PrimitiveKind::Annulus:
        d = m.kind == PrimitiveKind::Disc ? PrimitiveDesc::Disc(m.radius, segs)
                                          : PrimitiveDesc::Annulus(m.innerRadius, m.radius, segs);
        // The renderer's flat rings face -Z; turning them +90 degrees about X makes them face +Y.
        shape = glm::mat4_cast(EulerToQuat({90, 0, 0}));
        return true;
    case PrimitiveKind::Plane: d = PrimitiveDesc::Plane(m.size.x, m.size.z); return true;
    case PrimitiveKind::Quad: d = PrimitiveDesc::Quad(m.size.x, m.size.y); return true;
    case PrimitiveKind::Triangles: return false;
    }
    return false;
}

MeshData MeshDataOf(const Mesh& m, std::string* error) {
    if (const auto problems = m.Check(); !problems.empty()) {
        if (error) *error = problems.front();
        return {};
    }
    PrimitiveDesc desc;
    glm::mat4 shape;
    if (PrimitiveOf(m, desc, shape)) {
        MeshData out = BuildPrimitive(desc);
        // The upper 3x3 part can turn normals because shape is the identity or a rotation; uneven
        // scaling would need the inverse transpose.
        const glm::mat3 nm(shape);
        for (auto& p : out.positions) p = glm::vec3(shape * glm::vec4(p, 1.0f));
        for (auto& n : out.normals) n = glm::normalize(nm * n);
        return out;
    }
    if (m.shared) return *m.shared;
    MeshData out;
    // A normal count that does not match the vertices falls through to flat shading.
    if (m.normals.size() == m.vertices.size() && !m.normals.empty()) {
        out.positions = m.vertices;
        out.normals = m.normals;
        out.indices.assign(m.indices.begin(), m.indices.end());
        return out;
    }
    // Flat: cross(b - a, c - a) points out of a front face.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[std::size_t(m.indices[t])], b = m.vertices[std::size_t(m.indices[t + 1])],
                        c = m.vertices[std::size_t(m.indices[t + 2])];
        const glm::vec3 cr = glm::cross(b - a, c - a);
        // A triangle without area has no direction, and normalising a zero vector would give NaN.
        const glm::vec3 n = glm::length(cr) > 0.0f ? glm::normalize(cr) : glm::vec3(0, 1, 0);
        for (const glm::vec3& p : {a, b, c}) {
            out.indices.push_back(std::uint32_t(out.positions.size()));
            out.positions.push_back(p);
            out.normals.push_back(n);
        }
    }
    return out;
}

} // namespace qv
