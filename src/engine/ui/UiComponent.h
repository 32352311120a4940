#pragma once
// The common base of the UI's components, so the per-frame layout walk tells them apart with one
// cast per component instead of one per type asked.
#include <cstdint>

#include "scene/Component.h"

namespace qv {

enum class UiKind : std::uint8_t { Rect, Canvas, Group, Graphic, Handler, Filter, Scroll };

class UiComponent : public Component {
public:
    virtual UiKind uiKind() const = 0;
};

} // namespace qv
