/*
 * Builds tweens that animate widget colours, alphas, fill amounts and rectangles. Each function
 * checks its pointer, then passes a getter, a setter, an end value and a duration to a general
 * tween builder, and returns the tween for further chaining. The lambdas hold the raw widget
 * pointer, so the widget must still exist whenever they run.
 */
#include "ui/UITweens.h"

#include "core/Log.h"
#include "scene/Node.h"

namespace qv {

namespace {
// Registers a zero-length tween with empty callbacks on the fallback manager, so callers get a
// real reference to chain on.
Tween& Missing(const char* what) {
    LogError(std::string(what) + ": no widget to tween");
    return TweenManager::Fallback().Add(
        0, [] {}, [](float) {});
}
} // namespace

// The getter and setter arguments select the general DOColor overload, so this call does not
// recurse.
Tween& DOColor(Graphic* g, const Color& end, float d) {
    if (!g) return Missing("DOColor");
    return qv::DOColor([g] { return g->color; }, [g](Color c) { g->color = c; }, end, d).SetTarget(g).SetLink(g);
}

Tween& DOFade(Graphic* g, float a, float d) {
    if (!g) return Missing("DOFade");
    return qv::DOFade([g] { return g->color; }, [g](Color c) { g->color = c; }, a, d).SetTarget(g).SetLink(g);
}

Tween& DOFade(CanvasGroup* g, float a, float d) {
    if (!g) return Missing("DOFade");
    return DOFloat([g] { return g->alpha; }, [g](float x) { g->alpha = x; }, a, d).SetTarget(g).SetLink(g);
}

Tween& DOFillAmount(Image* img, float end, float d) {
    if (!img) return Missing("DOFillAmount");
    return DOFloat([img] { return img->fillAmount; }, [img](float x) { img->fillAmount = x; }, end, d)
        .SetTarget(img)
        .SetLink(img);
}

// Packs the position into a Vec4 with zero padding, because DOVector works on four components. The
// setter writes both axes, so it competes with a single-axis tween on the same rectangle.
Tween& DOAnchorPos(RectTransform* rt, Vec2 end, float d) {
    if (!rt) return Missing("DOAnchorPos");
    return DOVector([rt] { return Vec4(rt->anchoredPosition(), 0, 0); },
                    [rt](Vec4 v) { rt->SetAnchoredPosition(Vec2(v)); }, Vec4(end, 0, 0), d)
        .SetTarget(rt->node())
        .SetLink(rt);
}

Tween& DOAnchorPosX(RectTransform* rt, float end, float d) {
    if (!rt) return Missing("DOAnchorPosX");
    return DOFloat([rt] { return rt->anchoredPosition().x; },
                   [rt](float x) {
                       // Rereads y at each step, so an X and a Y tween can run together without
                       // undoing each other.
                       rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
                   },
                   end, d)
        .SetTarget(rt->node())
        .SetLink(rt);
}

Tween& DOAnchorPosY(RectTransform* rt, float end, float d) {
    if (!rt) return Missing("DOAnchorPosY");
    return DOFloat([rt] { return rt->anchoredPosition().y; },
                   [rt](float y) {
                       rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
                   },
                   end, d)
        .SetTarget(rt->node())
        .SetLink(rt);
}

Tween& DOSizeDelta(RectTransform* rt, Vec2 end, float d) {
    if (!rt) return Missing("DOSizeDelta");
    // With stretched anchors sizeDelta is added to the anchored span: a 1000-wide parent, anchors
    // 0 to 1 and -40 give 960.
    return DOVector([rt] { return Vec4(rt->sizeDelta, 0, 0); }, [rt](Vec4 v) { rt->sizeDelta = Vec2(v); },
                    Vec4(end, 0, 0), d)
        .SetTarget(rt->node())
        .SetLink(rt);
}

} // namespace qv
