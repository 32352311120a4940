#include "Games/BowHand.h"

#include <algorithm>
#include <cmath>

#include "components/MeshFilter.h"

QV_REGISTER_COMPONENT(BowHand);

namespace {
qv::Node* FindBelow(qv::Node* n, const std::string& name) {
    for (int i = 0; i < n->childCount(); ++i) {
        qv::Node* c = n->GetChild(i);
        if (c->name == name) return c;
        if (qv::Node* f = FindBelow(c, name)) return f;
    }
    return nullptr;
}
} // namespace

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

void BowHand::AdoptModelString(qv::Node* bowModel) {
    qv::LineRenderer* s = bowString;
    qv::Node* model = bowModel ? FindBelow(bowModel, "String") : nullptr;
    const auto* filter = model ? model->GetComponent<qv::MeshFilter>() : nullptr;
    if (!s || !filter) return;
    // A cylinder runs along its own Y; the sign of an authored height does not matter.
    const float half = std::abs(filter->mesh.height) * 0.5f;
    const qv::Node* at = s->gameObject();
    const qv::Vec3 top = at->InverseTransformPoint(model->TransformPoint({0, half, 0}));
    // A longer bow braces its string further back: the hand keeps its place on the string, or
    // it would push the string forward through the bow.
    const qv::Node* parent = gameObject()->parent();
    auto handSpace = [&](const qv::Vec3& p) {
        const qv::Vec3 w = at->TransformPoint(p);
        return parent ? parent->InverseTransformPoint(w) : w;
    };
    const float back = handSpace(top).z - handSpace(stringTop).z;
    restPosition.z += back;
    drawnPosition.z += back;
    stringTop = top;
    stringBottom = at->InverseTransformPoint(model->TransformPoint({0, -half, 0}));
    s->width = 2 * filter->mesh.radius * model->lossyScale().x;
    model->SetActive(false);
    Pose();
}
