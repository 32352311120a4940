#pragma once
// Drawable widgets, canvas groups, buttons and the pointer-event interfaces.
#include <functional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"
#include "ui/RectTransform.h"

namespace qv {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;   // takes touches
    void Fields(FieldVisitor& v) override;
    RectTransform* rectTransform() const { return GetRect(node()); }
    // Alpha of the colour times every canvas group above.
    float EffectiveAlpha() const;
};

class Image : public Graphic {
    QV_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;          // sprite name (content/sprites/<name>.png); empty draws a plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;          // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    void Fields(FieldVisitor& v) override;
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    // Pixel size of a sprite by name ({0,0} when unknown); set by the asset layer.
    static std::function<Vec2(const std::string&)> spriteSize;
};

class RawImage : public Graphic {
    QV_COMPONENT(RawImage)
public:
    std::string texture;         // a render-target name or a sprite name
    Vec4 uvRect{0, 0, 1, 1};
    void Fields(FieldVisitor& v) override;
};

class Text : public Graphic {
    QV_COMPONENT(Text)
public:
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    std::string text;
    std::string font;            // empty: the default font
    int fontSize = 28;
    Anchor alignment = Anchor::MiddleCenter;
    bool richText = true;
    bool outline = false;
    Color outlineColor = Color::Black();
    Vec2 outlineDistance{1, -1};
    Text() { raycastTarget = false; }
    void Fields(FieldVisitor& v) override;
};

// Alpha that multiplies down the tree.
class CanvasGroup : public Component {
    QV_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    void Fields(FieldVisitor& v) override;
};

// Receives pointer events; the event system sends them to the nearest handler at or above the
// widget under the pointer.
class PointerHandler : public Component {
public:
    virtual void OnPointerDown(Vec2 /*canvasPos*/) {}
    virtual void OnPointerUp(Vec2 /*canvasPos*/) {}
    virtual void OnPointerClick(Vec2 /*canvasPos*/) {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
};

class Button : public PointerHandler {
    QV_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;   // runtime listeners
    void Fields(FieldVisitor& v) override;
    void OnPointerClick(Vec2) override;
};

// A widget with one of these lets touches through when the filter says no.
class RaycastFilter : public Component {
public:
    virtual bool IsRaycastLocationValid(Vec2 canvasPos) const = 0;
};

} // namespace qv
