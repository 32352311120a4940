#include "Games/TargetPrefab.h"

#include "components/Collider.h"
#include "components/Renderer.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(TargetPrefab);

void TargetPrefab::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, Score);
    QV_FIELD(v, FragileCargo);
    QV_FIELD(v, Balloon);
    QV_FIELD(v, SetBaby);
    QV_FIELD(v, AnimationNumber);
    QV_FIELD(v, ScoringRing);
    QV_FIELD(v, Animal);
    QV_FIELD(v, Shooted);
}

void TargetPrefab::Start() {}
void TargetPrefab::ScoringRingToDead() {}
void TargetPrefab::AnimalDead() {}
void TargetPrefab::ShootHostage() {}
void TargetPrefab::ShootToDead() {}
void TargetPrefab::SetAudio() {}
namespace {
// Every mesh collision shape on the target's active nodes, read when the switch happens.
void SwitchMeshColliders(qv::Node* target, bool on) {
    for (auto* c : target->GetComponentsInChildren<qv::MeshCollider>()) c->SetEnabled(on);
}
} // namespace

void TargetPrefab::ClearCollision(bool clear) {
    Shooted = clear;
    // Off at the next update, back on only after 2 s.
    qv::DelayTimer(clear ? 0.0f : 2.0f, [this, clear] { SwitchMeshColliders(node(), !clear); }).SetLink(this);
}

void TargetPrefab::ClearMeshAndCollision(bool clear) {
    Shooted = clear;
    for (auto* r : node()->GetComponentsInChildren<qv::MeshRenderer>()) r->SetEnabled(!clear);
    qv::DelayTimer(0, [this, clear] { SwitchMeshColliders(node(), !clear); }).SetLink(this);
}
