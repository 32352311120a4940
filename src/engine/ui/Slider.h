#pragma once
// A horizontal slider: a press anywhere on its rectangle (the track) moves the value there and a
// drag keeps it under the pointer until the release; Step moves it by `step` (the arrow keys and
// a pad's d-pad while it has the focus). The value is kept in [minValue, maxValue] on whole
// multiples of `step` above minValue. `fill` (a filled image) shows the part below the value and
// `handle` sits at the value, both children of the slider.
#include "scene/Node.h"
#include "ui/Widgets.h"

namespace qv {

class Slider : public PointerHandler {
    QV_COMPONENT(Slider)
public:
    float minValue = 0, maxValue = 1, step = 0.1f;
    Ref<Image> fill;
    Ref<RectTransform> handle;
    UiEvent onValueChanged; // runtime listeners: the player moved the value
    Slider() = default;
    Slider(const Slider& o)
        : PointerHandler(o), minValue(o.minValue), maxValue(o.maxValue), step(o.step), fill(o.fill), handle(o.handle),
          value_(o.value_) {}
    void Fields(FieldVisitor& v) override;

    float value() const { return value_; }
    // Sets the value (kept in range, on the steps) without telling the listeners.
    void SetValueWithoutNotify(float v);
    void Step(int steps); // by the player: listeners hear a change
    // The value a press at this canvas point picks.
    float ValueAt(Vec2 canvasPos) const;

    void OnPointerDown(Vec2 canvasPos) override;
    void OnPointerUp(Vec2 canvasPos) override;
    void Update() override;

private:
    void Choose(float v); // by the player
    void Show();
    float value_ = 0;
    bool dragging_ = false;
};

} // namespace qv
