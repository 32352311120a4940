#include "render/SkySettings.h"

#include "components/Renderer.h"

namespace qv {

namespace {
SkySettings g_sky;
} // namespace

void SkySettings::SetFromMaterial(const Material& m) {
    top = m.HasColor("_SkyTop") ? m.GetColor("_SkyTop") : m.color;
    bottom = m.HasColor("_SkyBottom") ? m.GetColor("_SkyBottom") : m.color;
    tint = m.HasColor("_Tint") ? m.GetColor("_Tint") : Color(0.5f, 0.5f, 0.5f, 1.0f);
}

SkySettings& SkySettings::Scene() { return g_sky; }
void SkySettings::Reset() { g_sky = SkySettings{}; }

} // namespace qv
