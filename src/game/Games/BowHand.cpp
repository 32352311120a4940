#include "Games/BowHand.h"

#include <algorithm>

QV_REGISTER_COMPONENT(BowHand);

void BowHand::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, animator);
    QV_FIELD(v, restPosition);
    QV_FIELD(v, restEuler);
    QV_FIELD(v, drawnPosition);
    QV_FIELD(v, drawnEuler);
    QV_FIELD(v, bowString);
    QV_FIELD(v, stringTop);
    QV_FIELD(v, stringBottom);
}

void BowHand::Start() {
    if (!animator) animator = gameObject()->GetComponent<qv::Animator>();
    Pose();
}

void BowHand::LateUpdate() { Pose(); }

void BowHand::Pose() {
    // The time reads below 0 after a run back past the start and above 1 past the end.
    const float t = animator ? std::clamp(animator->normalizedTime(), 0.0f, 1.0f) : 0.0f;
    qv::Node* hand = gameObject();
    hand->localPosition = glm::mix(restPosition, drawnPosition, t);
    hand->SetLocalEulerAngles(glm::mix(restEuler, drawnEuler, t));
    if (qv::LineRenderer* s = bowString) {
        // The nock follows the hand, seen from the string's node.
        const qv::Vec3 nock = s->gameObject()->InverseTransformPoint(hand->position());
        s->useWorldSpace = false;
        s->SetPositions({stringTop, {stringTop.x, nock.y, nock.z}, stringBottom});
    }
}
