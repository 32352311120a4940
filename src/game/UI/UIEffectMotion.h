#pragma once
// The motion of an interface effect's node (banners, bursts, coins), authored on the effect's
// templates: after `delay` the node appears (popping in from scale 0 over `popIn`), moves by
// `moveBy` over `moveTime`, grows to `scaleTo` and turns by `spin` degrees over `moveTime`, and
// fades out over `fadeOut` seconds ending at `hideAt` (0: stays). Visibility goes through a
// canvas group on the node, added when missing. Everything runs on scaled time.
#include "core/Math.h"
#include "scene/Component.h"

class UIEffectMotion : public qv::Component {
    QV_COMPONENT(UIEffectMotion)
public:
    float delay = 0;
    float popIn = 0;
    qv::Vec2 moveBy{0, 0};
    float moveTime = 0;
    float scaleTo = 0; // 0: the scale is left alone after the pop
    float spin = 0;
    float hideAt = 0;
    float fadeOut = 0.3f;

    void Fields(qv::FieldVisitor& v) override;
    void Start() override;
};
