#include "Games/TargetAnimation.h"

#include "Games/TargetAnimationText.h"
#include "Games/TargetPrefab.h"
#include "core/Log.h"

QV_REGISTER_COMPONENT(TargetAnimation);

void TargetAnimation::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, AnimationNumber);
    QV_FIELD(v, newType);
    QV_FIELD(v, IsLoop);
    QV_FIELD(v, LoopIgnore);
    QV_FIELD(v, LoopFromFirst);
    QV_FIELD(v, IsOverTurn);
    QV_FIELD(v, MoveDistance);
    QV_FIELD(v, MoveTime);
    QV_FIELD(v, MoveSpeed);
    QV_FIELD(v, RollSpeed);
    QV_FIELD(v, RotateSpeed);
    QV_FIELD(v, RotateAngle);
    QV_FIELD(v, RotateTime);
    QV_FIELD(v, OverTurnTime);
    QV_FIELD(v, StandWaitTime);
    QV_FIELD(v, LieWaitTime);
    QV_FIELD(v, LieTime);
    QV_FIELD(v, RockAngle);
    QV_FIELD(v, RockTime);
    QV_FIELD(v, RockNumber);
    QV_FIELD(v, JumpDistance);
    QV_FIELD(v, JumpTime);
    QV_FIELD(v, JumpHeight);
    QV_FIELD(v, JumpNumber);
    QV_FIELD(v, BabyOutsideScale);
    QV_FIELD(v, BabyOutsideScore);
    QV_FIELD(v, BabyLayerNumber);
    QV_FIELD(v, BabyOnceLayerScore);
    QV_FIELD(v, ZombieRandomX);
    QV_FIELD(v, BabyOnceLayerScale);
    QV_FIELD(v, Ga_Hostage);
    QV_FIELD(v, Ga_Cateran);
}

void TargetAnimation::AnimationPlay() {}
void TargetAnimation::AnimationStop() {}
void TargetAnimation::SaveInitialState() {}
void TargetAnimation::ShowAnimation() {}
void TargetAnimation::CheckOnceAniFinish() {}
void TargetAnimation::GotoRock(int) {}
void TargetAnimation::GotoTrack() {}
void TargetAnimation::TargetMove() {}
void TargetAnimation::AnimalDead() {}
void TargetAnimation::Baby_Hit() {}

bool TargetAnimation::StrDataToTargetAnimation(const std::string& str) {
    MotionTextResult r = TargetAnimationText::StrDataToTargetAnimation(str, *this);
    if (r.Physics_Rot) node()->SetLocalEulerAngles(*r.Physics_Rot);
    if (r.Physics_Sca) node()->localScale = *r.Physics_Sca;
    if (auto* prefab = node()->GetComponent<TargetPrefab>(); prefab && prefab->SetBaby) {
        // A nesting target starts at its outermost layer.
        if (r.HasBabyOutsideScale) node()->localScale = qv::Vec3(BabyOutsideScale);
        if (r.HasBabyOutsideScore) prefab->Score = BabyOutsideScore;
    }
    if (!r.ok) {
        qv::LogError("motion text of " + node()->name + " is malformed: " + r.error);
        return false;
    }
    SaveInitialState();
    AnimationStop();
    return true;
}

std::string TargetAnimation::TargetAnimationToStrData() { return TargetAnimationText::TargetAnimationToStrData(*this); }

std::optional<qv::Vec3> TargetAnimation::Parse(const std::string& name) { return TargetAnimationText::Parse(name); }
