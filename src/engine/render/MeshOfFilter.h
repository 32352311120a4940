#pragma once
// The triangles a MeshFilter's mesh stands for, in the node's space: the same for drawing and for
// anything else that needs them (mesh colliders). Headless.
#include <string>

#include <glm/glm.hpp>

#include "render/MeshData.h"

namespace qv {

struct Mesh;

// A primitive mesh as the renderer's shape and the transform that puts it in the filter's
// conventions (discs and annuli lie in XZ facing +Y there). False for authored triangles.
bool PrimitiveOf(const Mesh& mesh, PrimitiveDesc& desc, glm::mat4& shapeTransform);
// Every kind's triangles with the shape transform applied. Authored triangles without normals
// are shaded flat (each triangle gets its own corners). Empty, with `error` set, when the mesh is
// unusable (what Mesh::Check reports).
MeshData MeshDataOf(const Mesh& mesh, std::string* error = nullptr);

} // namespace qv
