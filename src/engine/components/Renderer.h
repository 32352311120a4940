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
    Color GetColor(const std::string& name) const;          // white when the material has no such colour
    void SetColor(const std::string& name, const Color& c); // adds the property when missing
};

// Common base of everything that draws; GetComponentsInChildren<Renderer>() reaches them all.
class Renderer : public Component, public CheckedFields {
public:
    Material material;
    void Fields(FieldVisitor& v) override; // color, shader, colorNames, colorValues
    std::vector<std::string> CheckFields() const override;
};

// Draws the node's MeshFilter.
class MeshRenderer : public Renderer {
    QV_COMPONENT(MeshRenderer)
};

// A mesh renderer for meshes that an animation rig deforms. With joints (a model's skinned part)
// each vertex follows its joint nodes as they move; without, it draws the MeshFilter as it stands.
class SkinnedMeshRenderer : public Renderer {
    QV_COMPONENT(SkinnedMeshRenderer)
public:
    std::vector<std::string> jointPaths; // joint nodes, found from `jointRoot` parents up
    std::vector<glm::mat4> inverseBind;  // one per joint: bind pose -> the joint's frame
    int jointRoot = 0;
};

} // namespace qv
