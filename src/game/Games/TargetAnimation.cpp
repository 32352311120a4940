#include "Games/TargetAnimation.h"

#include <algorithm>
#include <cmath>

#include "Games/TargetAnimationText.h"
#include "Games/TargetPrefab.h"
#include "Games/TrueTrack.h"
#include "assets/Model.h"
#include "components/Renderer.h"
#include "core/Log.h"
#include "core/Time.h"

// Index: fields and lifecycle; start, stop and pose; step flow; move halves; rotate halves;
// per-frame work; motion text.

QV_REGISTER_COMPONENT(TargetAnimation);

using qv::Vec3;

namespace {
constexpr float kZombieLineZ = 15; // local z where a zombie's advance ends

bool IsZero(const Vec3& v) { return glm::dot(v, v) < 1e-10f; }
} // namespace

// --- fields and lifecycle ---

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

void TargetAnimation::Start() {
    // Its own timer, not Ga_Wait: the game's pause of its targets does not hold the start back.
    Linked(qv::DelayTimer(0.01f, [this] { AnimationPlay(); }));
}

TrueTrack* TargetAnimation::Track() const { return MB_TrueTrack.get(); }

bool TargetAnimation::Hit() {
    if (!rt_.prefab || rt_.prefab->node() != node()) rt_.prefab = node()->GetComponent<TargetPrefab>();
    return rt_.prefab && rt_.prefab->Shooted;
}

qv::Tween& TargetAnimation::Linked(qv::Tween& t) { return t.SetLink(this); }

std::function<void()> TargetAnimation::Guarded(std::function<void()> f) {
    return [this, g = rt_.generation, f = std::move(f)] {
        if (g == rt_.generation) f();
    };
}

void TargetAnimation::KillNodeTweens() { qv::DOKill(node()); }

// --- start, stop and pose ---

void TargetAnimation::AnimationPlay() {
    qv::LogDebug("AnimationPlay*************000");
    Basic_PosX = node()->localPosition.x;
    for (auto* walk : node()->GetComponentsInChildren<qv::ModelAnimation>()) walk->SetEnabled(true); // revived
    if (newType == NewType::人质A) {
        Ga_Hostage = node()->Find("Hostage");
        Ga_Cateran = node()->Find("Cateran");
        if (!Ga_Hostage || !Ga_Cateran)
            qv::LogWarning("hostage board " + node()->name + " lacks its child \"Hostage\" or \"Cateran\"");
        node()->SetLocalEulerAngles({90, 0, 0}); // the board lies flat
        if (Ga_Hostage) Ga_Hostage->SetLocalEulerAngles({0, 0, 0});
        if (Ga_Cateran) Ga_Cateran->SetLocalEulerAngles({0, 0, 0});
    }
    IsPause = false;
    NowAnimationNumber = 0;
    IsPlaying = true;
    TrueDead = false;
    // Whatever the previous run left pending would otherwise start a second step beside step 0.
    ++rt_.generation;
    rt_.restart.Kill();
    Pause_NowAnimationNumber = 0;
    ShowAnimation();
}

void TargetAnimation::AnimationStop() {
    if (IsZero(Initial_Pos) && IsZero(Initial_Rot)) return; // no pose was recorded to go back to
    if (IsPlaying) {
        NowIsNegative = false;
        ++rt_.generation;
        KillNodeTweens();
        Ga_Wait.Kill();
        UpdateRotateSpeed = Vec3(0);
        node()->localPosition = Initial_Pos;
        node()->SetLocalEulerAngles(Initial_Rot);
    }
    IsPlaying = false;
}

void TargetAnimation::SaveInitialState() {
    IsSaveInitial = true;
    Initial_Pos = node()->localPosition;
    if (IsOverTurn) node()->SetLocalEulerAngles({0, 180, 0});
    Initial_Rot = node()->localEulerAngles();
}

// --- step flow ---

Animation_Move TargetAnimation::MoveAt(int i) const {
    return i >= 0 && i < int(AnimationList_Move.size()) ? AnimationList_Move[size_t(i)] : Animation_Move::不移动;
}

Animation_Rotate TargetAnimation::RotateAt(int i) const {
    return i >= 0 && i < int(AnimationList_Rotate.size()) ? AnimationList_Rotate[size_t(i)] : Animation_Rotate::不旋转;
}

void TargetAnimation::ShowAnimation() {
    if (Hit()) return;
    if (IsPause) {
        Pause_NowAnimationNumber = 1;
        return;
    }
    OnceAniNumber = 2;
    const int i = NowAnimationNumber;
    if (i < 0 || i >= int(AnimationList_Move.size())) return;

    if (rt_.depth == 0) rt_.chain.clear();
    rt_.chain.push_back(i * 2 + (NowIsNegative ? 1 : 0));
    ++rt_.depth;
    if (StartMoveHalf(MoveAt(i))) StartRotateHalf(RotateAt(i));
    --rt_.depth;
}

void TargetAnimation::FinishHalf() {
    OnceAniNumber -= 1;
    CheckOnceAniFinish();
}

void TargetAnimation::CheckOnceAniFinish() {
    if (Hit()) return;
    if (OnceAniNumber != 0) {
        if (RotateAt(NowAnimationNumber) == Animation_Rotate::移动完成后旋转180) StartOverTurn();
        return;
    }
    StepDone();
}

void TargetAnimation::StepDone() {
    const int n = NowAnimationNumber;
    if (NowIsNegative) {
        NowAnimationNumber = n - 1;
        if (NowAnimationNumber < 0) {
            NowIsNegative = false;
            NowAnimationNumber = LoopIgnore ? 1 : 0;
        }
        NowAnimationNumber = std::min(NowAnimationNumber, AnimationNumber - 1);
    } else {
        NowAnimationNumber = n + 1;
        if (n + 1 >= AnimationNumber) { // the last step is done
            NowAnimationNumber = LoopIgnore ? n - 1 : n;
            if (LoopFromFirst) NowAnimationNumber = 0;
            else NowIsNegative = true;
            if (!IsLoop) return; // the pattern has ended; the target stays as it is
        } else if (MoveAt(n + 1) == Animation_Move::不移动 && RotateAt(n + 1) == Animation_Rotate::不旋转) {
            NowIsNegative = true; // an end marker: turn around
            if (!IsLoop) return;
        }
        NowAnimationNumber = std::max(NowAnimationNumber, 0);
    }

    // Steps that finish at once chain inside one call. A chain that comes back to a step it has
    // already started in this instant would go round for ever (a (0, 0) loop, a looping zombie
    // step): that change of step waits for the next tween phase instead. The steps of the chain
    // keep what they started until then (a zombie walks on for that frame).
    const int next = NowAnimationNumber * 2 + (NowIsNegative ? 1 : 0);
    if (rt_.depth > 0 && std::find(rt_.chain.begin(), rt_.chain.end(), next) != rt_.chain.end()) {
        rt_.restart = Linked(qv::DelayTimer(0, Guarded([this] {
                                                if (!Hit()) BeginNextStep();
                                            }))
                                 .SetTarget(node())); // paused and killed with the node's tweens
        return;
    }
    BeginNextStep();
}

void TargetAnimation::BeginNextStep() {
    UpdateRotateSpeed = Vec3(0);
    KillNodeTweens();
    ShowAnimation();
}

// --- move halves ---

bool TargetAnimation::StartMoveHalf(Animation_Move kind) {
    qv::Node* n = node();
    const Vec3 p = n->localPosition;
    const float s = Sign();
    switch (kind) {
    case Animation_Move::不移动: FinishHalf(); return true;
    case Animation_Move::水平移动:
        Linked(qv::DOLocalMoveX(n, p.x + s * MoveDistance, MoveTime).SetEase(qv::Ease::Linear).OnComplete(HalfDone()));
        return true;
    case Animation_Move::垂直移动:
        Linked(qv::DOLocalMoveY(n, p.y + s * MoveDistance, MoveTime).SetEase(qv::Ease::Linear).OnComplete(HalfDone()));
        return true;
    case Animation_Move::跳跃:
        Linked(qv::DOLocalJump(n, {p.x + s * JumpDistance, p.y, p.z}, JumpHeight, JumpNumber, JumpTime)
                   .SetEase(qv::Ease::Linear)
                   .OnComplete(HalfDone()));
        return true;
    case Animation_Move::圆形移动: return true; // no movement, never finishes
    case Animation_Move::不规则移动:
        GotoTrack();
        // Without a track nothing is attached and the rest of the step does not start either.
        return MB_LineRenderer != nullptr;
    case Animation_Move::待机: Ga_Wait = Linked(qv::DelayTimer(StandWaitTime, HalfDone())); return true;
    case Animation_Move::丧尸: {
        FinishHalf();                    // the advance goes on after the half has finished
        if (MoveSpeed <= 0) return true; // would never arrive: stands where it is
        const float endX = 0.25f * Basic_PosX;
        qv::DOLocalMoveZ(n, kZombieLineZ, (p.z - kZombieLineZ) / MoveSpeed).SetEase(qv::Ease::Linear);
        qv::DOLocalMoveX(n, endX, std::fabs(p.x - endX) * 8 / MoveSpeed).SetEase(qv::Ease::Linear);
        return true;
    }
    }
    return true; // an unknown kind: the half never finishes
}

// --- rotate halves ---

float TargetAnimation::LieAngle() const {
    const float y = qv::WrapAngle360(node()->localEulerAngles().y);
    return (y >= 90 && y <= 270) ? -90.0f : 90.0f;
}

void TargetAnimation::StartRotateHalf(Animation_Rotate kind) {
    qv::Node* n = node();
    const Vec3 e = n->localEulerAngles();
    const float s = Sign();
    switch (kind) {
    case Animation_Rotate::不旋转: FinishHalf(); return;
    case Animation_Rotate::移动完成后旋转180:
        return; // CheckOnceAniFinish turns the target when the move half has finished
    case Animation_Rotate::水平旋转_单次:
        Linked(qv::DOLocalRotate(n, {e.x, e.y + s * RotateAngle, e.z}, RotateTime, qv::RotateMode::FastBeyond360)
                   .SetEase(qv::Ease::Linear)
                   .OnComplete(HalfDone()));
        return;
    case Animation_Rotate::垂直旋转_单次:
        Linked(qv::DOLocalRotate(n, {e.x + s * RotateAngle, e.y, e.z}, RotateTime, qv::RotateMode::FastBeyond360)
                   .SetEase(qv::Ease::Linear)
                   .OnComplete(HalfDone()));
        return;
    // A spin is counted at once but never moves the pattern on by itself: it lasts as long as
    // the move half of its step.
    case Animation_Rotate::水平旋转_循环:
        UpdateRotateSpeed.y = s * RotateSpeed;
        OnceAniNumber -= 1;
        return;
    case Animation_Rotate::垂直旋转_循环:
        UpdateRotateSpeed.x = s * RotateSpeed;
        OnceAniNumber -= 1;
        return;
    case Animation_Rotate::滚动:
        UpdateRotateSpeed.z = s * RollSpeed;
        OnceAniNumber -= 1;
        return;
    case Animation_Rotate::卧倒: StartLie(true); return;
    case Animation_Rotate::晃动: GotoRock(RockNumber); return;
    case Animation_Rotate::待机: Ga_Wait = Linked(qv::DelayTimer(StandWaitTime, HalfDone())); return;
    case Animation_Rotate::左右摇摆:
    case Animation_Rotate::前后摇摆:
        for (const char* child : {"Mass", "Track"}) {
            qv::Node* c = n->Find(child);
            if (!c) {
                qv::LogWarning("swaying target " + n->name + " has no child \"" + child + "\"");
                continue;
            }
            for (auto* r : c->GetComponents<qv::Renderer>()) r->SetEnabled(false);
        }
        SwayLeg(kind == Animation_Rotate::左右摇摆 ? 2 : 0, 0);
        return;
    case Animation_Rotate::站立: StartLie(false); return;
    }
    // an unknown kind: the half never finishes
}

void TargetAnimation::StartOverTurn() {
    const Vec3 e = node()->localEulerAngles();
    // Full angle with the default ease; it levels x and z as it turns.
    Linked(qv::DOLocalRotate(node(), {0, e.y + Sign() * 180, 0}, OverTurnTime, qv::RotateMode::FastBeyond360)
               .OnComplete(HalfDone()));
}

void TargetAnimation::StartLie(bool lieFirst) {
    const float a = LieAngle();
    const float firstX = lieFirst ? a : 0, secondX = lieFirst ? 0 : a;
    // y and z are read afresh as each leg starts.
    auto leg = [this](float x, std::function<void()> then) {
        const Vec3 e = node()->localEulerAngles();
        Linked(qv::DOLocalRotate(node(), {x, e.y, e.z}, LieTime).SetEase(qv::Ease::Linear).OnComplete(std::move(then)));
    };
    leg(firstX, Guarded([this, leg, secondX] {
            Ga_Wait = Linked(qv::DelayTimer(LieWaitTime, Guarded([this, leg, secondX] { leg(secondX, HalfDone()); })));
        }));
}

void TargetAnimation::SwayLeg(int axis, int leg) {
    // Out to one side and back, then to the other side and back.
    static constexpr float kSide[4] = {1, 0, -1, 0};
    static constexpr qv::Ease kEase[4] = {qv::Ease::OutSine, qv::Ease::InSine, qv::Ease::OutSine, qv::Ease::InSine};
    if (leg > 0) KillNodeTweens();
    Vec3 e = node()->localEulerAngles();
    e[axis] = kSide[leg] * RockAngle;
    auto then = leg < 3 ? Guarded([this, axis, leg] { SwayLeg(axis, leg + 1); }) : HalfDone();
    Linked(qv::DOLocalRotate(node(), e, RockTime).SetEase(kEase[leg]).OnComplete(std::move(then)));
}

void TargetAnimation::RockLeg(float delta, float seconds, std::function<void()> then) {
    Vec3 e = node()->localEulerAngles();
    e.z += delta;
    Linked(qv::DOLocalRotate(node(), e, seconds, qv::RotateMode::FastBeyond360)
               .SetEase(qv::Ease::Linear)
               .OnComplete(std::move(then)));
}

void TargetAnimation::GotoRock(int k) {
    if (Hit()) return;
    const float a = RockAngle, t = RockTime;
    if (k <= 0) {
        RockLeg(a, t, HalfDone());
        return;
    }
    // The first swing starts level, so its way out is half as long as the later ones.
    const bool first = k == RockNumber;
    RockLeg(first ? a : 2 * a, first ? t : 2 * t,
            Guarded([this, a, t, k] { RockLeg(-2 * a, 2 * t, Guarded([this, k] { GotoRock(k - 1); })); }));
}

// --- per-frame work ---

void TargetAnimation::Update() {
    if (TrueDead || IsPause || Hit()) return;
    if (Pause_NowAnimationNumber != 0) {
        Pause_NowAnimationNumber = 0;
        ShowAnimation();
    }
    if (!IsZero(UpdateRotateSpeed)) node()->Rotate(UpdateRotateSpeed * qv::Time::deltaTime());
}

// --- motion text ---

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
