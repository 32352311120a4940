#pragma once
// A target's motion pattern: a list of steps, each a move kind and a rotate kind, played by tweens.
// A step runs its move half and its rotate half side by side; when both have finished the pattern
// moves on, loops or plays backwards as IsLoop / LoopIgnore / LoopFromFirst decide. Continuous
// spins are applied every frame. A hit (TargetPrefab.Shooted) ends the pattern for good.
//
// Files: TargetAnimation.cpp (start, stop, step flow, the two halves, per-frame spin),
// TargetAnimationTrack.cpp (tracks and hit reactions).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Games/TargetAnimationData.h"
#include "scene/Node.h"
#include "tween/Tween.h"

class TrueTrack;
class TargetPrefab;
namespace qv {
class LineRenderer;
}

class TargetAnimation : public qv::Component, public TargetAnimationData {
    QV_COMPONENT(TargetAnimation)
public:
    bool TrueDead = false;
    qv::TweenHandle Ga_Wait; // latest wait the pattern started: pause, resume and stop reach it
    qv::Ref<qv::Node> Ga_Hostage;
    qv::Ref<qv::Node> Ga_Cateran;
    bool IsPause = false; // set and cleared by the game's pause of its targets
    int NowAnimationNumber = 0;

    void Fields(qv::FieldVisitor& v) override;
    void Start() override;  // the pattern starts 0.01 s later
    void Update() override; // deferred step start, per-frame spin

    void AnimationPlay();      // starts the pattern from step 0
    void AnimationStop();      // stops it and puts the target back to its starting pose
    void SaveInitialState();   // records the starting pose (turned first when IsOverTurn)
    void ShowAnimation();      // starts step NowAnimationNumber
    void CheckOnceAniFinish(); // a half of the current step has finished: moves the pattern on
    void GotoRock(int rockNumber);
    // tracks and hit reactions
    void GotoTrack();  // attaches to the partner's track (once) and starts travelling
    void TargetMove(); // one leg of travel
    void AnimalDead(); // falls dead
    void Baby_Hit();   // peels one layer off a nesting target
    // motion text: applies a text to this target (pose and nesting values included), or writes it
    bool StrDataToTargetAnimation(const std::string& str);
    std::string TargetAnimationToStrData();
    static std::optional<qv::Vec3> Parse(const std::string& name);

    // Read-only views of the private state, for the game's own checks and tests.
    const qv::Vec3& SpinRates() const { return UpdateRotateSpeed; }
    bool Playing() const { return IsPlaying; }
    bool PlayingBackwards() const { return NowIsNegative; }
    int HalvesRunning() const { return OnceAniNumber; }
    TrueTrack* Track() const;

private:
    // --- step flow ---
    bool Hit(); // TargetPrefab.Shooted (false when the node has none)
    float Sign() const { return NowIsNegative ? -1.0f : 1.0f; }
    Animation_Move MoveAt(int i) const;
    Animation_Rotate RotateAt(int i) const; // a rotate list shorter than the move list reads 0
    void FinishHalf();                      // OnceAniNumber -= 1, then CheckOnceAniFinish
    void StepDone();                        // both halves finished: the next step, a turnaround or the end
    void BeginNextStep();                   // zero the spins, kill the node's tweens, ShowAnimation
    void KillNodeTweens();
    qv::Tween& Linked(qv::Tween& t); // callbacks capture this: the tween dies with the component
    // A callback that runs only if the pattern has not been stopped or restarted since it was made.
    std::function<void()> Guarded(std::function<void()> f);
    std::function<void()> HalfDone() {
        return Guarded([this] { FinishHalf(); });
    }
    // --- halves ---
    bool StartMoveHalf(Animation_Move kind); // false: the step goes no further (no track partner)
    void StartRotateHalf(Animation_Rotate kind);
    void StartOverTurn();
    void StartLie(bool lieFirst); // 卧倒 (lie, wait, stand) or 站立 (stand, wait, lie again)
    void SwayLeg(int axis, int leg);
    void RockLeg(float delta, float seconds, std::function<void()> then);
    float LieAngle() const;
    // --- tracks (TargetAnimationTrack.cpp) ---
    bool AttachTrack(); // false when there is no usable partner: nothing is attached
    void TrackLeg(int from, int to, std::function<void()> then);

    qv::Vec3 UpdateRotateSpeed{0, 0, 0}; // spin rates about own x, y, z, degrees per second
    qv::Vec3 Initial_Pos{0, 0, 0};
    qv::Vec3 Initial_Rot{0, 0, 0};
    bool NowIsNegative = false;
    bool IsPlaying = false;
    bool IsSaveInitial = false;
    float Basic_PosX = 0;
    qv::Ref<qv::LineRenderer> MB_LineRenderer;
    qv::Ref<TrueTrack> MB_TrueTrack;
    int number = 0;
    bool GoBack = false;
    int OnceAniNumber = 0;
    int Pause_NowAnimationNumber = 0; // 1: a step start arrived during a pause, replay it

    // Runtime bookkeeping that a template copy must not inherit (it would reach the original's
    // tweens and prefab): copying yields a fresh one.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
        qv::Ref<TargetPrefab> prefab;
        qv::TweenHandle restart; // a step change deferred to the next tween phase
        // Steps (index * 2 + backwards) started in the current synchronous chain of steps that
        // finished at once; a chain that comes back to one of them has looped without time passing.
        std::vector<int> chain;
        int depth = 0;      // ShowAnimation calls on the stack
        int generation = 0; // bumped by play, stop and death: older callbacks are stale
    } rt_;
};
