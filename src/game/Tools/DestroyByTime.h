#pragma once
// Destroys its node once destroyTime seconds (scaled) have run out: in the first frame after.
#include "scene/Component.h"

class DestroyByTime : public qv::Component {
    QV_COMPONENT(DestroyByTime)
public:
    float destroyTime = 10; // counts down each frame
    void Fields(qv::FieldVisitor& v) override { QV_FIELD(v, destroyTime); }
    void Update() override;
};
