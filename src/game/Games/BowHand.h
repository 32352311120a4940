#pragma once
// The drawing hand and the bow string, posed by the hand animation's normalized time: at 0 the
// hand rests on the string, at 1 it has nocked the arrow. The animation runs both ways, so the
// pose is a function of the time alone.
#include "components/Animator.h"
#include "components/LineRenderer.h"
#include "scene/Node.h"

class BowHand : public qv::Component {
    QV_COMPONENT(BowHand)
public:
    qv::Ref<qv::Animator> animator;      // the hand animation (on this node when unset)
    qv::Vec3 restPosition{0, 0, 0};      // local pose at normalized time 0
    qv::Vec3 restEuler{0, 0, 0};
    qv::Vec3 drawnPosition{0, 0, 0};     // local pose at normalized time 1
    qv::Vec3 drawnEuler{0, 0, 0};
    qv::Ref<qv::LineRenderer> bowString; // three points in its node's space: top, nock, bottom
    qv::Vec3 stringTop{0, 0.6f, 0};
    qv::Vec3 stringBottom{0, -0.6f, 0};

    void Fields(qv::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;
    void Pose();  // applies the pose of the animation's current time
    // A mounted bow model brings its own straight string (a cylinder named "String"): the drawn
    // string takes its ends and thickness and the model's copy is hidden, so one string shows,
    // and it bends with the hand. Without one the authored ends stay.
    void AdoptModelString(qv::Node* bowModel);
};
