/*
 * Maps three colour names onto a sky's members and keeps the chosen sky in a slot of the current
 * engine, so a choice made under one engine is not seen under another.
 */
#include "components/SkyMaterial.h"

#include "context/Engine.h"

namespace qv {

QV_REGISTER_COMPONENT(SkyMaterial);

namespace {
struct CurrentSky {
    // Held as a Ref so that Current gives null once the sky is removed.
    Ref<SkyMaterial> sky;
};
CurrentSky& Sky() { return Engine::Current().Slot<CurrentSky>(); }
} // namespace

Color SkyMaterial::GetColor(const std::string& name) const {
    if (name == "_Tint") return tint;
    if (name == "_TopColor") return top;
    if (name == "_BottomColor") return bottom;
    return Color::White();
}

void SkyMaterial::SetColor(const std::string& name, const Color& c) {
    if (name == "_Tint") tint = c;
    else if (name == "_TopColor") top = c;
    else if (name == "_BottomColor") bottom = c;
}

void SkyMaterial::Fields(FieldVisitor& v) {
    QV_FIELD(v, top);
    QV_FIELD(v, bottom);
    QV_FIELD(v, tint);
}

SkyMaterial* SkyMaterial::Current() { return Sky().sky.get(); }
void SkyMaterial::SetCurrent(SkyMaterial* sky) { Sky().sky = sky; }

} // namespace qv
