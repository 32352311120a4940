/*
 * Looks up and stores a material's colours by name and exposes them as fields. The main colour has
 * its own member; other names sit in two parallel lists, where name i owns floats 4i to 4i+3.
 * Reads tolerate a short value list, writes lengthen it, and CheckFields reports a mismatch.
 */
#include "components/Renderer.h"

namespace qv {

QV_REGISTER_COMPONENT(MeshRenderer);
QV_REGISTER_COMPONENT(SkinnedMeshRenderer);

namespace {
constexpr const char* kMainColor = "_Color";
}

bool Material::HasColor(const std::string& name) const {
    if (name == kMainColor) return true;
    for (auto& n : colorNames)
        if (n == name) return true;
    return false;
}

Color Material::GetColor(const std::string& name) const {
    if (name == kMainColor) return color;
    // A name whose four floats are not all there is passed over: the second name (i = 1) needs
    // eight values, else the result is white.
    for (size_t i = 0; i < colorNames.size(); ++i)
        if (colorNames[i] == name && colorValues.size() >= 4 * (i + 1))
            return {colorValues[4 * i], colorValues[4 * i + 1], colorValues[4 * i + 2], colorValues[4 * i + 3]};
    return Color::White();
}

void Material::SetColor(const std::string& name, const Color& c) {
    if (name == kMainColor) {
        color = c;
        return;
    }
    size_t i = 0;
    while (i < colorNames.size() && colorNames[i] != name) ++i;
    if (i == colorNames.size()) colorNames.push_back(name);
    // Padding with 1 leaves earlier names that lacked values white, just as GetColor already read
    // them.
    if (colorValues.size() < 4 * (i + 1)) colorValues.resize(4 * (i + 1), 1.0f);
    colorValues[4 * i] = c.r;
    colorValues[4 * i + 1] = c.g;
    colorValues[4 * i + 2] = c.b;
    colorValues[4 * i + 3] = c.a;
}

void Renderer::Fields(FieldVisitor& v) {
    VisitField(v, "color", material.color);
    VisitField(v, "shader", material.shader);
    VisitField(v, "texture", material.texture);
    VisitField(v, "colorNames", material.colorNames);
    VisitField(v, "colorValues", material.colorValues);
}

std::vector<std::string> Renderer::CheckFields() const {
    std::vector<std::string> out;
    if (material.colorValues.size() != 4 * material.colorNames.size())
        out.push_back("colorValues needs four numbers (r, g, b, a) for each of the " +
                      std::to_string(material.colorNames.size()) + " colorNames, has " +
                      std::to_string(material.colorValues.size()));
    return out;
}

} // namespace qv
