#include "Games/BowHand.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Games/Player.h"
#include "components/MeshFilter.h"

QV_REGISTER_COMPONENT(BowHand);
QV_REGISTER_COMPONENT(BowLimbs);

void BowLimbs::Fields(qv::FieldVisitor& v) { QV_FIELD(v, flex); }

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
    float t = animator ? std::clamp(animator->normalizedTime(), 0.0f, 1.0f) : 0.0f;
    qv::Node* hand = gameObject();
    // Once the arrow is nocked the bow travels to full draw while the clip runs back: the hand
    // keeps the string drawn through the travel, from the nocking pose to the full one. Only
    // while the player draws or aims: after a shot the clip alone poses the hand, so the next
    // arrow is nocked where the hand rests.
    const Player* player = Player::_inst;
    const bool drawing =
        player && (player->playerState == PlayerState::DrawBow || player->playerState == PlayerState::Aim);
    if (const qv::Node* bow = drawing ? hand->parent() : nullptr) {
        const float travel = std::clamp(
            (Player::kBowRest.z - bow->localPosition.z) / (Player::kBowRest.z - Player::kBowDrawn.z), 0.0f, 1.0f);
        if (travel > 0) t = std::max(t, glm::mix(Player::kNocked, 1.0f, travel));
    }
    hand->localPosition = glm::mix(restPosition, drawnPosition, t);
    hand->SetLocalEulerAngles(glm::mix(restEuler, drawnEuler, t));
    Flex(top_, flex_ * t, stringTop);
    Flex(bottom_, flex_ * t, stringBottom);
    if (qv::LineRenderer* s = bowString) {
        // The nock follows the hand, seen from the string's node.
        const qv::Vec3 nock = s->gameObject()->InverseTransformPoint(hand->position());
        s->useWorldSpace = false;
        s->SetPositions({stringTop, {stringTop.x, nock.y, nock.z}, stringBottom});
    }
}

void BowHand::Flex(Limb& limb, float degrees, qv::Vec3& stringEnd) {
    qv::Node* hinge = limb.hinge;
    const qv::LineRenderer* s = bowString;
    if (!hinge || !s) return;
    hinge->localRotation = limb.rest * glm::angleAxis(glm::radians(degrees * limb.sign), qv::Vec3(1, 0, 0));
    stringEnd = s->gameObject()->InverseTransformPoint(hinge->TransformPoint(limb.tip));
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

    const BowLimbs* limbs = bowModel->GetComponent<BowLimbs>();
    flex_ = limbs ? limbs->flex : 0.0f;
    for (auto [limb, name, end] :
         {std::tuple{&top_, "LimbTop", stringTop}, std::tuple{&bottom_, "LimbBottom", stringBottom}}) {
        qv::Node* hinge = FindBelow(bowModel, name);
        *limb = Limb{};
        if (!hinge) continue;
        limb->hinge = hinge;
        limb->rest = hinge->localRotation;
        limb->tip = hinge->InverseTransformPoint(at->TransformPoint(end));
        // A tip above its hinge goes back (to -Z) under a turn one way about X, one below under
        // the other: whichever way a small turn moves it back.
        const qv::Vec3 root = hinge->position();
        const qv::Vec3 tipNow = hinge->TransformPoint(limb->tip);
        const qv::Vec3 back = -hinge->parent()->TransformDirection({0, 0, 1});
        const qv::Vec3 axis = hinge->parent()->TransformDirection({1, 0, 0});
        limb->sign = glm::dot(glm::cross(axis, tipNow - root), back) >= 0 ? 1.0f : -1.0f;
    }
    Pose();
}
