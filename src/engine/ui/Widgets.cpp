/*
 * Implements the widgets' field lists, alpha and interactability lookups, image sizing and fill
 * geometry, and click delivery. The Fields methods hand members to a visitor under their file
 * names, and the graphic types call Graphic::Fields first so the shared colour and touch flag are
 * included. Alpha and interactability are worked out on demand by climbing from the widget's node
 * through its parents, so nothing cached needs refreshing when a group changes.
 */
#include "ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "assets/Assets.h"
#include "assets/FieldNames.h"
#include "core/Log.h"
#include "scene/Node.h"
#include "ui/Strings.h"

namespace qv {

QV_REGISTER_COMPONENT(Image);
QV_REGISTER_COMPONENT(RawImage);
QV_REGISTER_COMPONENT(Text);
QV_REGISTER_COMPONENT(CanvasGroup);
QV_REGISTER_COMPONENT(Button);
// "type" names the component in a file, so the image type is authored as "imageType".
QV_ENUM_NAMES(Image, imageType, "Simple", "Sliced", "Filled");
QV_ENUM_NAMES(Image, fillMethod, "Horizontal", "Vertical", "Radial360");
QV_ENUM_NAMES(Text, alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

void Graphic::Fields(FieldVisitor& v) {
    QV_FIELD(v, color);
    QV_FIELD(v, raycastTarget);
}

// The climb starts at the widget's own node, so a group beside the graphic counts too. Colour
// alpha 0.8 under two groups of 0.5 gives 0.2.
float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (const Node* n = node(); n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

// --- image ---

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    QV_FIELD(v, sprite);
    VisitField(v, "imageType", type);
    QV_FIELD(v, fillMethod);
    QV_FIELD(v, fillOrigin);
    QV_FIELD(v, fillAmount);
    QV_FIELD(v, fillClockwise);
    QV_FIELD(v, preserveAspect);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Assets* assets = Assets::Current();
    const Vec2 s = assets ? assets->SpriteSize(sprite) : Vec2(0);
    if (s.x <= 0 || s.y <= 0) {
        LogWarning("SetNativeSize: no size known for sprite \"" + sprite + "\" on " + node()->name);
        return;
    }
    // The anchors must coincide before the size is set, because only then does sizeDelta equal the
    // rectangle's size rather than an amount added to the anchored span.
    rt->SetAnchorsKeepingPlace(rt->anchorMin, rt->anchorMin);
    rt->sizeDelta = s;
}

namespace {
using V = Image::Vertex;

// Derives the position from the uv, so a partial fill cuts the sprite off instead of squeezing it.
V At(const Rect& r, Vec2 uv) { return {r.min() + r.size() * uv, uv}; }

void Quad(std::vector<V>& out, const Rect& r, Vec2 uv0, Vec2 uv1) {
    // Corners run from the minimum up the left side, then across and down. The two triangles share
    // the diagonal a to c.
    const V a = At(r, uv0), b = At(r, {uv0.x, uv1.y}), c = At(r, uv1), d = At(r, {uv1.x, uv0.y});
    out.insert(out.end(), {a, b, c, a, c, d});
}

// The point where a ray from the centre at angle t (radians, 0 = +x, counter-clockwise) leaves
// the unit square [0,1]^2, in uv.
Vec2 Edge(float t) {
    const Vec2 d(std::cos(t), std::sin(t));
    // Scales the larger component to 0.5, which lands on the border. At 45 degrees both components
    // are about 0.707, so k is about 0.707 and the result is (1, 1). The larger component is at
    // least 0.707, so this cannot divide by zero.
    const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * k;
}
} // namespace

std::vector<Image::Vertex> Image::FillGeometry(const Rect& r) const {
    std::vector<V> out;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (type != Type::Filled || f >= 1) {
        Quad(out, r, {0, 0}, {1, 1});
        return out;
    }
    // An empty fill returns no vertices, so callers must accept an empty list.
    if (f <= 0) return out;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        // Filling from the right keeps the right-hand end: with f = 0.25, u runs from 0.75 to 1.
        if (fillOrigin == 1) Quad(out, r, {1 - f, 0}, {1, 1});
        else Quad(out, r, {0, 0}, {f, 1});
        break;
    case FillMethod::Vertical:
        if (fillOrigin == 1) Quad(out, r, {0, 1 - f}, {1, 1});
        else Quad(out, r, {0, 0}, {1, f});
        break;
    case FillMethod::Radial360: {
        // A fan from the centre, starting at the origin side's midpoint, through every corner swept.
        constexpr float kPi = 3.14159265358979f;
        const float start = (-0.5f + 0.5f * float(std::clamp(fillOrigin, 0, 3))) * kPi; // bottom, right, top, left
        const float dir = fillClockwise ? 1.0f : -1.0f;
        const float sweep = f * 2 * kPi;
        // Border points of the fan, in sweep order. Half a clockwise fill from the bottom gives
        // -90, -135, -225 and -270 degrees: the start, the two left corners and the top midpoint,
        // so three triangles cover the left half.
        std::vector<float> angles;
        angles.push_back(start);
        // Corners are 45 degrees past the start (the start is always an edge midpoint), then every 90.
        for (float step = 0.25f * kPi; step < sweep; step += 0.5f * kPi) angles.push_back(start + dir * -step);
        angles.push_back(start + dir * -sweep);
        const V centre = At(r, {0.5f, 0.5f});
        for (size_t i = 0; i + 1 < angles.size(); ++i)
            out.insert(out.end(), {centre, At(r, Edge(angles[i])), At(r, Edge(angles[i + 1]))});
        break;
    }
    }
    return out;
}

// --- other widgets ---

void RawImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    QV_FIELD(v, texture);
    QV_FIELD(v, uvRect);
}

// The args are not visited, so code that needs them must supply them at run time through Set.
void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    QV_FIELD(v, text);
    QV_FIELD(v, font);
    QV_FIELD(v, fontSize);
    QV_FIELD(v, alignment);
    QV_FIELD(v, richText);
    QV_FIELD(v, outline);
    QV_FIELD(v, outlineColor);
    QV_FIELD(v, outlineDistance);
}

std::string Text::Shown() const { return args.empty() ? Strings::Shown(text) : Strings::Format(text, args); }

void CanvasGroup::Fields(FieldVisitor& v) {
    QV_FIELD(v, alpha);
    QV_FIELD(v, interactable);
    QV_FIELD(v, blocksRaycasts);
}

void UiEvent::Invoke() const {
    // A listener added during the call waits for the next Invoke, and one removed during it still
    // runs this time. Empty functions are skipped because calling one would throw.
    auto copy = listeners_;
    for (auto& f : copy)
        if (f) f();
}

void Button::Fields(FieldVisitor& v) { QV_FIELD(v, interactable); }

// Checks the button's own flag first, then climbs from its own node to the top. A single enabled
// group with interactable off is enough to refuse, whatever groups nearer the button say.
bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const Node* n = node(); n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

void Button::OnPointerClick(Vec2) {
    // Tested at the moment of the click, so a group switched off after the press still stops the
    // listeners.
    if (IsInteractable()) onClick.Invoke();
}

} // namespace qv
