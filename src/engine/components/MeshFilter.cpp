/*
 * Checks a mesh description and exposes it as the fields of a MeshFilter. Check collects readable
 * problems instead of stopping at the first kind, and an empty result means it found none.
 * Primitives are checked for their dimensions, triangle meshes for consistent lists.
 */
#include "components/MeshFilter.h"

#include "assets/FieldNames.h"

namespace qv {

QV_REGISTER_COMPONENT(MeshFilter);
QV_ENUM_NAMES(MeshFilter, kind, "Box", "Sphere", "Cylinder", "Cone", "Capsule", "Disc", "Annulus", "Plane", "Quad",
              "Triangles");

std::vector<std::string> Mesh::Check() const {
    std::vector<std::string> out;
    // The kinds left out here are flat-sided or authored, so segments does not matter to them.
    if (segments < 3 && kind != PrimitiveKind::Box && kind != PrimitiveKind::Plane && kind != PrimitiveKind::Quad &&
        kind != PrimitiveKind::Triangles)
        out.push_back("segments must be at least 3, is " + std::to_string(segments));
    // Written as a negation so that equal radii and NaN are reported as well.
    if (kind == PrimitiveKind::Annulus && !(innerRadius < radius))
        out.push_back("innerRadius must be smaller than radius");
    if (kind != PrimitiveKind::Triangles) return out;
    // A "<model>#<node>" part is taken once the prefab is read (and reported there if it is not).
    if (!model.empty() && !shared && vertices.empty() && model.find('#') == std::string::npos)
        out.push_back("model part " + model + " is not loaded (parts come from a node's \"model\")");
    if (indices.size() % 3 != 0)
        out.push_back("indices: " + std::to_string(indices.size()) + " is not a multiple of 3");
    // Valid indices run from 0 to vertices.size() - 1. Only the first bad one is reported, so a
    // broken list does not flood the output.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || size_t(indices[i]) >= vertices.size()) {
            out.push_back("indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) + " is outside the " +
                          std::to_string(vertices.size()) + " vertices");
            break;
        }
    // Normals are optional, but when given there must be one per vertex.
    if (!normals.empty() && normals.size() != vertices.size())
        out.push_back("normals: " + std::to_string(normals.size()) + " given for " + std::to_string(vertices.size()) +
                      " vertices");
    return out;
}

void MeshFilter::Fields(FieldVisitor& v) {
    // The keys name the values directly, without the nested mesh; mesh.shared is not visited.
    VisitField(v, "kind", mesh.kind);
    VisitField(v, "size", mesh.size);
    VisitField(v, "radius", mesh.radius);
    VisitField(v, "innerRadius", mesh.innerRadius);
    VisitField(v, "height", mesh.height);
    VisitField(v, "segments", mesh.segments);
    VisitField(v, "vertices", mesh.vertices);
    VisitField(v, "indices", mesh.indices);
    VisitField(v, "normals", mesh.normals);
    VisitField(v, "model", mesh.model);
}

} // namespace qv
