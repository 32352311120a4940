#pragma once
// The view through a mounted scope: a camera at the scope looks at the aim point and draws into
// the target its lens shows. Its zoom is the world view's own (which grows with the draw and with
// the scope's catalogue value) times the scope's power, so the lens always magnifies more than
// the screen around it, and more as the bow comes back.
#include "components/Camera.h"
#include "scene/Node.h"

class ScopeLens : public qv::Component {
    QV_COMPONENT(ScopeLens)
public:
    qv::Ref<qv::Camera> lensCamera;
    float power = 2.0f;         // the lens's zoom over the world view
    float baseFocalLength = 50; // mm on the lens camera's sensor at power 1, undrawn

    void Fields(qv::FieldVisitor& v) override;
    void LateUpdate() override;
};
