#pragma once
// The player's render quality, a setting ("RenderQuality": low, medium or high) in the profile
// store. Whoever owns a RenderDevice (the window, the screenshot command) attaches it: a stored
// choice then replaces the device's DefaultQuality() at once, and every later choice is applied
// as it is made. $QUELVAR_QUALITY, when set, wins over both and stays.
#include <functional>
#include <optional>

#include "render/RenderDevice.h"

namespace qv {

// The stored choice; none when the player never chose or the stored text is no quality.
std::optional<RenderQuality> StoredRenderQuality();
// What the renderer draws with now: the attached device's quality, else the stored choice, else
// Medium (the headless game has no renderer).
RenderQuality CurrentRenderQuality();
// Stores the choice and applies it to the attached device.
void ChooseRenderQuality(RenderQuality q);
// "low", "medium", "high".
const char* RenderQualityName(RenderQuality q);

// Attaches a device (null detaches): applies the stored choice unless $QUELVAR_QUALITY is set.
void AttachRenderQuality(RenderDevice* device);

} // namespace qv
