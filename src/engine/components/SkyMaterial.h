#pragma once
// A sky: the vertical gradient drawn behind everything, tinted by its "_Tint" colour. The scene
// shows one sky at a time, chosen with SetCurrent; a sky usually sits on a template (content
// prefabs), shared like a material asset, so a tint set on it shows wherever it is used.
//
// What the renderer draws (its SkyDesc): top and bottom × 2 × tint, so the default half-grey
// tint shows the gradient's own colours and a white tint shows them twice as bright.
#include <string>

#include "scene/Component.h"
#include "scene/Object.h"

namespace qv {

class SkyMaterial : public Component {
    QV_COMPONENT(SkyMaterial)
public:
    Color top{0.32f, 0.55f, 0.88f, 1};    // at the zenith
    Color bottom{0.80f, 0.87f, 0.95f, 1}; // at and below the horizon
    Color tint{0.5f, 0.5f, 0.5f, 1};      // "_Tint"

    // Named colours as on mesh materials: "_Tint", "_TopColor", "_BottomColor". Getting an
    // unknown name gives white; setting one is ignored.
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& c);
    void Fields(FieldVisitor& v) override; // top, bottom, tint

    // The scene's sky (the current engine's); nullptr when none is set or it has been removed
    // (draw the default sky).
    static SkyMaterial* Current();
    static void SetCurrent(SkyMaterial* sky);
};

} // namespace qv
