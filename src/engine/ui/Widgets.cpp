#include "ui/Widgets.h"

#include "scene/Node.h"

namespace qv {

QV_REGISTER_COMPONENT(Image);
QV_REGISTER_COMPONENT(RawImage);
QV_REGISTER_COMPONENT(Text);
QV_REGISTER_COMPONENT(CanvasGroup);
QV_REGISTER_COMPONENT(Button);

std::function<Vec2(const std::string&)> Image::spriteSize;

void Graphic::Fields(FieldVisitor& v) {
    QV_FIELD(v, color);
    QV_FIELD(v, raycastTarget);
}

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (const Node* n = node(); n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    QV_FIELD(v, sprite);
    QV_FIELD(v, type);
    QV_FIELD(v, fillMethod);
    QV_FIELD(v, fillOrigin);
    QV_FIELD(v, fillAmount);
    QV_FIELD(v, fillClockwise);
    QV_FIELD(v, preserveAspect);
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !spriteSize) return;
    Vec2 s = spriteSize(sprite);
    if (s.x <= 0 || s.y <= 0) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = s;
}

void RawImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    QV_FIELD(v, texture);
    QV_FIELD(v, uvRect);
}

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

void CanvasGroup::Fields(FieldVisitor& v) {
    QV_FIELD(v, alpha);
    QV_FIELD(v, interactable);
    QV_FIELD(v, blocksRaycasts);
}

void Button::Fields(FieldVisitor& v) { QV_FIELD(v, interactable); }

void Button::OnPointerClick(Vec2) {
    if (!interactable) return;
    auto listeners = onClick;  // a listener may change the list
    for (auto& f : listeners)
        if (f) f();
}

} // namespace qv
