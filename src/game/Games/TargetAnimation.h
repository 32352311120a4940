#pragma once
// A target's motion pattern: a list of steps, each a move kind and a rotate kind, played by tweens.
#include <optional>
#include <string>

#include "Games/TargetAnimationData.h"
#include "scene/Node.h"
#include "tween/Tween.h"

class TrueTrack;
namespace qv { class LineRenderer; }

class TargetAnimation : public qv::Component, public TargetAnimationData {
    QV_COMPONENT(TargetAnimation)
public:
    bool TrueDead = false;
    qv::TweenHandle Ga_Wait;
    qv::Ref<qv::Node> Ga_Hostage;
    qv::Ref<qv::Node> Ga_Cateran;
    bool IsPause = false;
    int NowAnimationNumber = 0;

    void Fields(qv::FieldVisitor& v) override;

    void AnimationPlay();
    void AnimationStop();
    void SaveInitialState();
    void ShowAnimation();
    void CheckOnceAniFinish();
    void GotoRock(int rockNumber);
    // tracks and hit reactions
    void GotoTrack();
    void TargetMove();
    void AnimalDead();
    void Baby_Hit();
    // motion text: applies a text to this target (pose and nesting values included), or writes it
    bool StrDataToTargetAnimation(const std::string& str);
    std::string TargetAnimationToStrData();
    static std::optional<qv::Vec3> Parse(const std::string& name);
};
