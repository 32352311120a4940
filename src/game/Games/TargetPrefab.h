#pragma once
// The root component of every target: its scoring kind, score and reactions to a hit.
#include <optional>
#include <string>

#include "Games/TargetPrefabData.h"
#include "Manager/AudioEnum.h"
#include "scene/Node.h"

class TargetPrefab : public qv::Component, public TargetPrefabData {
    QV_COMPONENT(TargetPrefab)
public:
    void Fields(qv::FieldVisitor& v) override;
    void Start() override; // joins the stage: under "TargetParent", into the target list, counted

    void ScoringRingToDead(); // tips the ring back; it takes no more arrows but stays live
    void AnimalDead();        // once: finished, counted out, falls, plays its sound
    void ShootHostage();      // the same as AnimalDead
    void ShootToDead();       // once: shatters and disappears; a nesting target loses a layer
    void SetAudio();          // the hit sound of the target's kind, by its node name
    void ClearCollision(bool clear);
    void ClearMeshAndCollision(bool clear);

    // The sound SetAudio plays for a target of that name; none for names outside the table.
    static std::optional<AudioEnum> HitSound(const std::string& targetName);
};
