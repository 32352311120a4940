#pragma once
// Tweens of widgets. Colour, fade and fill tweens target the widget component (kill or pause them
// with DOKill(widget)); rectangle tweens target the widget's node, like every node tween. A widget's
// local position and scale are its node's: use DOLocalMove, DOLocalMoveX, DOScale on the node.
//   DOFade(txt, 1, 0.5f);                        // alpha only
//   DOAnchorPosY(rt, -30, 1).SetDelay(1);
// A null widget logs an error and gets a tween that never runs, so the caller's chain still works.
#include "tween/Tween.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

namespace qv {

Tween& DOColor(Graphic* g, const Color& end, float duration); // all four channels
Tween& DOFade(Graphic* g, float endAlpha, float duration);    // image, raw image, text
Tween& DOFade(CanvasGroup* g, float endAlpha, float duration);
Tween& DOFillAmount(Image* img, float end, float duration);
Tween& DOAnchorPos(RectTransform* rt, Vec2 end, float duration);
Tween& DOAnchorPosX(RectTransform* rt, float end, float duration);
Tween& DOAnchorPosY(RectTransform* rt, float end, float duration);
Tween& DOSizeDelta(RectTransform* rt, Vec2 end, float duration);

} // namespace qv
