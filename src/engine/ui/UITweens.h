#pragma once
// Tweens of widgets. Colour and fade tweens target the widget component; position tweens target
// the widget's node, like every node tween.
#include "tween/Tween.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

namespace qv {

Tween& DOColor(Graphic* g, const Color& end, float duration);
Tween& DOFade(Graphic* g, float endAlpha, float duration);
Tween& DOFade(CanvasGroup* g, float endAlpha, float duration);
Tween& DOFillAmount(Image* img, float end, float duration);
Tween& DOAnchorPos(RectTransform* rt, Vec2 end, float duration);
Tween& DOAnchorPosX(RectTransform* rt, float end, float duration);
Tween& DOAnchorPosY(RectTransform* rt, float end, float duration);
Tween& DOSizeDelta(RectTransform* rt, Vec2 end, float duration);

} // namespace qv
