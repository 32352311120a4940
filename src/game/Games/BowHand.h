#pragma once
// The drawing hand and the bow string, posed by the hand animation's normalized time: at 0 the
// hand rests on the string, at 1 it has nocked the arrow. The animation runs both ways, so the
// pose is a function of the time alone.
#include "components/Animator.h"
#include "components/LineRenderer.h"
#include "scene/Node.h"

// How far a bow model's limbs bend at full draw: each limb turns about the bow's X axis at its
// hinge on the riser by this many degrees, its tip going back towards the archer. On the bow's
// equipment prefab; a stiff compound bends less than a long recurve.
class BowLimbs : public qv::Component {
    QV_COMPONENT(BowLimbs)
public:
    float flex = 8.0f;
    void Fields(qv::FieldVisitor& v) override;
};

class BowHand : public qv::Component {
    QV_COMPONENT(BowHand)
public:
    qv::Ref<qv::Animator> animator; // the hand animation (on this node when unset)
    qv::Vec3 restPosition{0, 0, 0}; // local pose at normalized time 0
    qv::Vec3 restEuler{0, 0, 0};
    qv::Vec3 drawnPosition{0, 0, 0}; // local pose at normalized time 1
    qv::Vec3 drawnEuler{0, 0, 0};
    qv::Ref<qv::LineRenderer> bowString; // three points in its node's space: top, nock, bottom
    qv::Vec3 stringTop{0, 0.6f, 0};
    qv::Vec3 stringBottom{0, -0.6f, 0};

    void Fields(qv::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;
    void Pose(); // applies the pose of the animation's current time
    // A mounted bow model brings its own straight string (a cylinder named "String"): the drawn
    // string takes its ends and thickness and the model's copy is hidden, so one string shows,
    // and it bends with the hand. Without one the authored ends stay.
    // Its limbs ("LimbTop", "LimbBottom", hinged at the riser) flex with the draw and the
    // string's ends ride on their tips.
    void AdoptModelString(qv::Node* bowModel);
    // Where the string's ends are now, in the string node's space (after Pose).
    qv::Vec3 StringTop() const { return stringTop; }
    qv::Vec3 StringBottom() const { return stringBottom; }

private:
    struct Limb {
        qv::Ref<qv::Node> hinge;
        qv::Quat rest{1, 0, 0, 0};
        qv::Vec3 tip{0, 0, 0}; // the string's end in the hinge's space
        float sign = 1;        // the turn that takes this tip back towards the archer
    };
    Limb top_, bottom_;
    float flex_ = 0;
    void Flex(Limb& limb, float degrees, qv::Vec3& stringEnd);
};
