/*
 * Turns a primitive's parameters into triangle lists: it copies them into the mesh builder's own
 * description, runs BuildPrimitive and moves the positions and indices out of the result. Whatever
 * the two output vectors held before is replaced.
 */
#include "physics/PrimitiveTriangles.h"

#include "render/MeshData.h"

namespace qv::physics_detail {

void PrimitiveTriangles(const PrimitiveParams& p, std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices) {
    PrimitiveDesc d;
    d.size = p.size;
    d.radius = p.radius;
    d.innerRadius = p.innerRadius;
    d.height = p.height;
    d.segments = p.segments;
    bool faceUp = false; // the renderer lays discs in XY facing -Z; MeshFilter's face +Y
    switch (p.kind) {
    case Primitive::Box: d.kind = PrimitiveShape::Box; break;
    case Primitive::Sphere: d.kind = PrimitiveShape::Sphere; break;
    case Primitive::Cylinder: d.kind = PrimitiveShape::Cylinder; break;
    case Primitive::Cone: d.kind = PrimitiveShape::Cone; break;
    case Primitive::Capsule:
        d.kind = PrimitiveShape::Capsule;
        d.rings = 8;
        break;
    case Primitive::Disc:
        d.kind = PrimitiveShape::Disc;
        faceUp = true;
        break;
    case Primitive::Annulus:
        d.kind = PrimitiveShape::Annulus;
        faceUp = true;
        break;
    case Primitive::Plane: d.kind = PrimitiveShape::Plane; break;
    case Primitive::Quad: d.kind = PrimitiveShape::Quad; break;
    }
    MeshData mesh = BuildPrimitive(d);
    vertices = std::move(mesh.positions);
    indices = std::move(mesh.indices);
    // This is a quarter turn and not a mirror, so the triangles keep their winding and the indices
    // need no change: (0, 0, -1) becomes (0, 1, 0).
    if (faceUp)
        for (glm::vec3& v : vertices) v = {v.x, -v.z, v.y}; // 90° about X: -Z turns into +Y
}

} // namespace qv::physics_detail
