#pragma once
// Drawable widgets, canvas groups, buttons and the pointer-event interfaces.
//
//   Image      a sprite (content/sprites/<name>.png) or a plain colour; fill amount with a fill
//              method and origin; native size from the sprite's pixels
//   RawImage   a texture by name (a render target or a sprite) with a uv rectangle
//   Text       a string with font, size, colour, alignment, outline and `<color=#rrggbb>` spans
//              (parsed by the renderer's ParseRichText, render/Text.h)
//   CanvasGroup  alpha that multiplies down its subtree; it can also stop touches or buttons there
//   Button     calls its listeners on a click when interactable
//
// Every graphic has an enabled flag (a disabled one draws and takes nothing) and a takes-touches
// flag (raycastTarget; texts default to off so a label never hides the button under it).
#include <functional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "ui/RectTransform.h"
#include "ui/UiComponent.h"

namespace qv {

class Graphic : public UiComponent {
public:
    UiKind uiKind() const override { return UiKind::Graphic; }
    Color color = Color::White();
    bool raycastTarget = true; // takes touches
    void Fields(FieldVisitor& v) override;
    RectTransform* rectTransform() const { return GetRect(node()); }
    // Alpha of the colour times every enabled canvas group above.
    float EffectiveAlpha() const;
};

class Image : public Graphic {
    QV_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;       // sprite name; empty draws a plain colour
    Type type = Type::Simple; // authored as "imageType"; fill applies to Filled images only
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin =
        0; // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    float fillAmount = 1;      // 0..1 (values outside are clamped when drawn)
    bool fillClockwise = true; // radial only
    bool preserveAspect = false;
    void Fields(FieldVisitor& v) override;
    // Sizes the rectangle to the sprite's pixel size (anchors collapse to anchorMin, the pivot
    // stays where it is). Does nothing, with a warning, when the sprite's size is unknown.
    void SetNativeSize();

    struct Vertex {
        Vec2 pos; // in the rectangle's local units
        Vec2 uv;  // 0..1 over the sprite, v up
    };
    // Triangles (three vertices each) covering what is drawn of the rectangle r: the whole of it,
    // or the filled part.
    std::vector<Vertex> FillGeometry(const Rect& r) const;
};

class RawImage : public Graphic {
    QV_COMPONENT(RawImage)
public:
    std::string texture;     // a render-target name or a sprite name
    Vec4 uvRect{0, 0, 1, 1}; // x, y, width, height
    void Fields(FieldVisitor& v) override;
};

class Text : public Graphic {
    QV_COMPONENT(Text)
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    std::string text;              // a key of the string tables (ui/Strings.h): the Chinese wording
    std::vector<std::string> args; // fill {0}, {1}, … of the text's translation; set with the text
    std::string font;              // empty: the default font
    int fontSize = 28;             // canvas units
    Anchor alignment = Anchor::MiddleCenter;
    bool richText = true; // `<color=#rrggbb>…</color>` spans
    bool outline = false;
    Color outlineColor = Color::Black();
    Vec2 outlineDistance{1, -1};
    Text() { raycastTarget = false; }
    void Fields(FieldVisitor& v) override;
    std::string Shown() const; // what the player reads now, in the current language
    void Set(std::string key, std::vector<std::string> values = {}) {
        text = std::move(key);
        args = std::move(values);
    }
};

class CanvasGroup : public UiComponent {
    QV_COMPONENT(CanvasGroup)
public:
    UiKind uiKind() const override { return UiKind::Group; }
    float alpha = 1;
    bool interactable = true;   // off: buttons below ignore clicks
    bool blocksRaycasts = true; // off: nothing below takes touches
    void Fields(FieldVisitor& v) override;
};

// Receives pointer events; the event system sends them to the nearest enabled handler at or
// above the widget under the pointer.
class PointerHandler : public UiComponent {
public:
    UiKind uiKind() const override { return UiKind::Handler; }
    virtual void OnPointerDown(Vec2 /*canvasPos*/) {}
    virtual void OnPointerUp(Vec2 /*canvasPos*/) {}
    virtual void OnPointerClick(Vec2 /*canvasPos*/) {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
};

// Listeners of a widget event. Invoke runs a copy of the list, so a listener may add or remove.
class UiEvent {
public:
    void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

class Button : public PointerHandler {
    QV_COMPONENT(Button)
public:
    bool interactable = true;
    UiEvent onClick; // runtime listeners (not authored, not copied with templates)
    Button() = default;
    Button(const Button& o) : PointerHandler(o), interactable(o.interactable) {}
    void Fields(FieldVisitor& v) override;
    // Interactable itself and under no non-interactable canvas group.
    bool IsInteractable() const;
    void OnPointerClick(Vec2) override;
};

// A widget with one of these lets touches through where the filter says no.
class RaycastFilter : public UiComponent {
public:
    UiKind uiKind() const override { return UiKind::Filter; }
    virtual bool IsRaycastLocationValid(Vec2 canvasPos) const = 0;
};

} // namespace qv
