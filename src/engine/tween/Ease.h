#pragma once
// The standard ease curves of tweens.
#include <algorithm>
#include <cstdint>

namespace qv {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce
};
// The rest of EaseValue: the curves with powers, roots or trigonometry, for t already in [0, 1].
float EaseCurve(Ease ease, float t);

// For t already in [0, 1]. The polynomial curves are computed where they are called: a tween's
// advance then costs no call for the commonest eases.
inline float EaseValueInRange(Ease e, float t) {
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::InQuart: return t * t * t * t;
    case Ease::InQuint: return t * t * t * t * t;
    default: return EaseCurve(e, t);
    }
}

inline float EaseValue(Ease e, float t) { return EaseValueInRange(e, std::clamp(t, 0.0f, 1.0f)); } // t in [0, 1]

} // namespace qv
