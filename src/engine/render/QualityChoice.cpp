/*
 * Keeps the stored quality and one attached device in step. The choice travels as text through the
 * preferences, and an attached device is asked first for the current quality. A non-empty
 * QUELVAR_QUALITY stops this code from changing the device.
 */
#include "render/QualityChoice.h"

#include <cstdlib>

#include "prefs/Prefs.h"

namespace qv {
namespace {
constexpr const char* kKey = "RenderQuality";
RenderDevice* g_device = nullptr;

bool Forced() {
    const char* q = std::getenv("QUELVAR_QUALITY");
    return q && *q;
}
} // namespace

const char* RenderQualityName(RenderQuality q) {
    switch (q) {
    case RenderQuality::Low: return "low";
    case RenderQuality::Medium: return "medium";
    case RenderQuality::High: return "high";
    }
    return "medium";
}

std::optional<RenderQuality> StoredRenderQuality() {
    RenderQuality q;
    if (Prefs::HasKey(kKey) && ParseRenderQuality(Prefs::GetString(kKey), q)) return q;
    return std::nullopt;
}

RenderQuality CurrentRenderQuality() {
    if (g_device) return g_device->Quality();
    return StoredRenderQuality().value_or(RenderQuality::Medium);
}

// The choice is stored even while the environment variable holds the device, so it counts again
// once the variable is gone.
void ChooseRenderQuality(RenderQuality q) {
    Prefs::SetString(kKey, RenderQualityName(q));
    if (g_device && !Forced()) g_device->SetQuality(q);
}

void AttachRenderQuality(RenderDevice* device) {
    g_device = device;
    if (!device || Forced()) return;
    if (auto q = StoredRenderQuality()) device->SetQuality(*q);
}

} // namespace qv
