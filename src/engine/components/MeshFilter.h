#pragma once
// The shape a node draws and, for mesh colliders, collides with: a primitive with its size
// parameters, or authored triangles.
#include <memory>
#include <string>
#include <vector>

#include "assets/FieldNames.h"
#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

struct MeshData;
struct Bitmap;

enum class PrimitiveKind { Box, Sphere, Cylinder, Cone, Capsule, Disc, Annulus, Plane, Quad, Triangles };

// Every primitive is centred on the node's origin. Which parameters a kind reads:
//   Box: size (full extents)            Sphere: radius
//   Cylinder, Cone: radius, height (along Y; a cone's apex at +height/2)
//   Capsule: radius, height (total, caps included, along Y)
//   Disc: radius; Annulus: radius, innerRadius (both in the XZ plane, facing +Y)
//   Plane: size.x by size.z in the XZ plane facing +Y; Quad: size.x by size.y in the XY plane facing -Z
//   Triangles: vertices, indices (three per triangle), normals (one per vertex, or empty for flat)
// segments is the number of steps around round shapes.
struct Mesh {
    PrimitiveKind kind = PrimitiveKind::Box;
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float innerRadius = 0.25f;
    float height = 1;
    int segments = 24;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::vector<Vec3> normals;
    // A modelled part (Triangles kind with no vertices of its own): the triangles a model file
    // gave, shared by every copy of the node, and where they came from ("Hand.glb#Palm"). A
    // prefab may instead name a part as "<model>#<node>": its triangles, scaled by size, become
    // this mesh's own vertices.
    std::shared_ptr<const MeshData> shared;
    std::string model;
    std::shared_ptr<const Bitmap> texture; // the model's colour map for `shared` (its uvs), or null

    // Problems that would make the mesh unusable (index out of range, ...); empty when fine.
    std::vector<std::string> Check() const;
};

class MeshFilter : public Component, public CheckedFields {
    QV_COMPONENT(MeshFilter)
public:
    Mesh mesh;
    void Fields(FieldVisitor& v) override;
    std::vector<std::string> CheckFields() const override { return mesh.Check(); }
};

} // namespace qv
