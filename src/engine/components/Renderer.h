#pragma once
// Renderers: what a node looks like. Each has its own material (colour, shading name and named
// colour properties); switching the component off hides the node's drawing only.
#include <string>
#include <vector>

#include "assets/FieldNames.h"
#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

struct Material {
    Color color;                        // the main colour; GetColor("_Color") reads it too
    std::string shader = "Lit/Diffuse"; // shading name the renderer picks its program by
    std::string texture;                // a camera's off-screen target shown on the surface; "" none
    // Named colour properties ("_TintColor"): parallel lists, four floats (r, g, b, a) per name.
    std::vector<std::string> colorNames;
    std::vector<float> colorValues;

    bool HasColor(const std::string& name) const;
    Color GetColor(const std::string& name) const;  // white when the material has no such colour
    void SetColor(const std::string& name, const Color& c);  // adds the property when missing
};

// Common base of everything that draws; GetComponentsInChildren<Renderer>() reaches them all.
class Renderer : public Component, public CheckedFields {
public:
    Material material;
    void Fields(FieldVisitor& v) override;  // color, shader, colorNames, colorValues
    std::vector<std::string> CheckFields() const override;
};

// Draws the node's MeshFilter.
class MeshRenderer : public Renderer {
    QV_COMPONENT(MeshRenderer)
};

// A mesh renderer for meshes that an animation rig deforms. It draws the node's MeshFilter as
// it stands (no bone weights yet); it is its own type because the game looks it up by type.
class SkinnedMeshRenderer : public Renderer {
    QV_COMPONENT(SkinnedMeshRenderer)
};

} // namespace qv
