#pragma once
// The root component of every target: its scoring kind, score and reactions to a hit.
#include "Games/TargetPrefabData.h"
#include "scene/Node.h"

class TargetPrefab : public qv::Component, public TargetPrefabData {
    QV_COMPONENT(TargetPrefab)
public:
    void Fields(qv::FieldVisitor& v) override;
    void Start() override;  // joins the stage

    void ScoringRingToDead();
    void AnimalDead();
    void ShootHostage();
    void ShootToDead();
    void SetAudio();
    void ClearCollision(bool clear);
    void ClearMeshAndCollision(bool clear);
};
