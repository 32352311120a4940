#include "Games/TargetPrefab.h"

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
void TargetPrefab::ClearCollision(bool) {}
void TargetPrefab::ClearMeshAndCollision(bool) {}
