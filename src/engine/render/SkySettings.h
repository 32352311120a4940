#pragma once
// The scene's sky: one setting for the whole scene, read by the scene renderer every frame and
// set by whoever dresses the world. Headless: setting it needs no window.
//
//   SkySettings::Scene().SetFromMaterial(skyMaterial);     // choose the sky
//   SkySettings::Scene().tint = Color(0.5f, 0.5f, 0.5f, 1); // its "_Tint"
#include "core/Math.h"

namespace qv {

struct Material;

struct SkySettings {
    Color top{0.32f, 0.55f, 0.88f, 1.0f};    // at the zenith
    Color bottom{0.80f, 0.87f, 0.95f, 1.0f}; // at and below the horizon
    Color tint{0.5f, 0.5f, 0.5f, 1.0f};      // "_Tint": the gradient × 2 × tint, so half grey leaves it as it is

    // A sky material's colours: "_SkyTop" and "_SkyBottom" when it has them (else its main colour
    // for both, so a one-colour sky material works), and "_Tint" when it has one (else half grey).
    void SetFromMaterial(const Material& material);

    static SkySettings& Scene(); // the sky the scene renderer draws (the current engine's)
    static void Reset();         // back to the default sky (a new scene starts with it)
};

} // namespace qv
