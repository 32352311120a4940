#pragma once
// One shot: a copy of the rig's arrow template. It flies straight along its own -Y at ShootSpeed
// and drifts with the wind, with its own chase camera; its contacts are resolved in ArrowHit.cpp;
// ShootEnd stops it, reports the score and hands control back.
#include "components/Camera.h"
#include "scene/Node.h"
#include <functional>
#include <vector>

class TargetPrefab;

enum class ArrowState : int { Wait = 0, Shoot = 1, Finish = 2 };

class Arrow : public qv::Component {
    QV_COMPONENT(Arrow)
public:
    ArrowState arrowState = ArrowState::Wait;
    qv::Ref<qv::Camera> ArrowCamera;
    bool IsPlayer = false;
    qv::Ref<qv::Node> Tail;
    float ShootSpeed = 0;
    std::vector<qv::Ref<qv::Node>> CollisionGaList;
    std::vector<qv::Ref<qv::Node>> TargetPrefabList;
    std::vector<qv::Ref<qv::Node>> UsedTargetPrefabList;
    qv::Ref<qv::Node> Camera_Parent;
    int AllScore = 0;
    // Set and cleared by the hit flash as well as by SetPause.
    bool pause = false;

    void Fields(qv::FieldVisitor& v) override;
    void Start() override;  // ScoringRing cleared
    void Update() override; // the chase camera, then the flight step

    void SetPause(bool _pause);
    void ShootBegin();
    // Once per arrow: camera true sticks the arrow and glides the camera (2 s), false hides it (0.5 s).
    void ShootEnd(bool camera = false);
    // The stage ended under a loosed arrow: it goes with its camera and scores nothing.
    void Discard();
    // A flight that meets nothing ends as a miss after this long.
    static constexpr float kMaxFlightSeconds = 12;
    TargetPrefab* GetTargetPrefabByCollisionGa(qv::Node* ga);
    void CheckTarget();
    void CheckAnimal(TargetPrefab* targetPrefab);
    void CheckHoStage(TargetPrefab* targetPrefab);

    // --- hit resolution (ArrowHit.cpp) ---
    void OnCollisionEnter(const qv::Collision& collision) override; // the contact handler

private:
    qv::Ref<TargetPrefab> MBTarget; // the scoring ring that was hit
    bool CameraFollow = false;      // the shot camera chases the arrow
    bool ForceStop = false;         // stopped at a target: no movement, trail hidden
    bool ScoringRing = false;       // the shot hit a scoring ring
    bool FragileCargo = false;      // the ring that was hit is fragile
    float flightTime = 0;           // seconds in flight, pauses left out
    int ScoringRingScore = 0;
    int AnimalScore = 0;
    int ShootToHoStage = 0;            // 0 none, 1 the bandit was hit, 2 the hostage was hit
    void RequestShootEnd(bool camera); // ShootEnd, with the shot's scores in the log
    void AfterContactWait(std::function<void()> check);
    void PullModelBackTo(const qv::Vec3& mark); // the stuck arrow's tip at the hit mark
    qv::Vec3 ModelHome{0, 0, 0};                // the "Prefab" child's local position at the loose
    // --- end of hit resolution ---

private:
    void HandBackAfter(float seconds);
};
