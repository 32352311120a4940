/*
 * Turns a press or drag on the track into a stepped value and shows it through the fill and the
 * handle. Pointer events and Step go through Choose, which stores by way of SetValueWithoutNotify
 * and tells listeners only when the stored value differs. OnPointerDown starts a drag, Update
 * polls the pointer while it lasts, and OnPointerUp picks a final value and ends it.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "input/Input.h"
#include "ui/Canvas.h"

namespace qv {

QV_REGISTER_COMPONENT(Slider);

void Slider::Fields(FieldVisitor& v) {
    QV_FIELD(v, minValue);
    QV_FIELD(v, maxValue);
    QV_FIELD(v, step);
    QV_FIELD(v, fill);
    QV_FIELD(v, handle);
    float value = value_;
    VisitField(v, "value", value);
    // Visited last, so the clamp and the snap use the range and step just read.
    if (value != value_) SetValueWithoutNotify(value);
}

void Slider::SetValueWithoutNotify(float v) {
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(std::isfinite(v) ? v : minValue, minValue, hi);
    // The cap holds rounding inside the range: from 0 to 1 with step 0.6, 1 rounds to 1.2 and is
    // cut to 1.
    if (step > 0) v = std::min(hi, minValue + std::round((v - minValue) / step) * step);
    value_ = v;
    Show();
}

void Slider::Choose(float v) {
    const float was = value_;
    SetValueWithoutNotify(v);
    if (value_ != was) onValueChanged.Invoke();
}

void Slider::Step(int steps) { Choose(value_ + float(steps) * (step > 0 ? step : (maxValue - minValue) / 10)); }

float Slider::ValueAt(Vec2 p) const {
    const RectTransform* rt = GetRect(node());
    if (!rt) return value_;
    const Rect r = rt->CanvasRect();
    const float t = r.width > 0 ? std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
    return minValue + t * (maxValue - minValue);
}

void Slider::OnPointerDown(Vec2 p) {
    dragging_ = true;
    Choose(ValueAt(p));
}

void Slider::OnPointerUp(Vec2 p) {
    if (dragging_) Choose(ValueAt(p));
    dragging_ = false;
}

// The event system sends no moves to a handler, so a drag follows the held pointer here.
void Slider::Update() {
    if (!dragging_) return;
    if (!Input::GetMouseButton(0)) {
        dragging_ = false;
        return;
    }
    Choose(ValueAt(Canvas::ScreenToCanvas(Input::mousePosition())));
}

void Slider::Show() {
    const float span = maxValue - minValue;
    const float t = span > 0 ? (value_ - minValue) / span : 0.0f;
    if (Image* f = fill.get()) f->fillAmount = t;
    if (RectTransform* h = handle.get())
        if (const RectTransform* rt = GetRect(node())) {
            Vec2 at = h->anchoredPosition();
            // Measured from the track's middle: t = 0.25 on a 200-wide track gives -50.
            at.x = (t - 0.5f) * rt->size().x;
            h->SetAnchoredPosition(at);
        }
}

} // namespace qv
