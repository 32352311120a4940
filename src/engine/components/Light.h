#pragma once
// A light. Only directional lights exist: they shine along the node's +Z.
#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

enum class LightType { Directional };

class Light : public Component {
    QV_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1;
    void Fields(FieldVisitor& v) override;
};

} // namespace qv
