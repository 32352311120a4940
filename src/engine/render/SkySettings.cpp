/*
 * Turns a material into the sky's three colours and keeps them in the current engine's slot.
 */
#include "render/SkySettings.h"

#include "components/Renderer.h"
#include "context/Engine.h"

namespace qv {

void SkySettings::SetFromMaterial(const Material& m) {
    // Each end falls back alone: with only "_SkyTop" set, bottom takes m.color.
    top = m.HasColor("_SkyTop") ? m.GetColor("_SkyTop") : m.color;
    bottom = m.HasColor("_SkyBottom") ? m.GetColor("_SkyBottom") : m.color;
    tint = m.HasColor("_Tint") ? m.GetColor("_Tint") : Color(0.5f, 0.5f, 0.5f, 1.0f);
}

SkySettings& SkySettings::Scene() { return Engine::Current().Slot<SkySettings>(); }
void SkySettings::Reset() { Scene() = SkySettings{}; }

} // namespace qv
