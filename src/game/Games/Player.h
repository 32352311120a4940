#pragma once
// The archer: a press draws the bow (hand animation, then the bow's travel while the world view
// zooms), a drag aims with inertia, a release looses the arrow. Also mounts the chosen bow, arrow
// and scope, holds the wind as a drift vector and keeps the aim point under the scope's centre.
#include "components/Animator.h"
#include "components/Camera.h"
#include "scene/Node.h"

class Arrow;

enum class PlayerState : int { Stay = 0, DrawBow = 1, Aim = 2, WaitForEnd = 3 };

class Player : public qv::Component {
    QV_COMPONENT(Player)
public:
    static Player* _inst;
    PlayerState playerState = PlayerState::Stay;
    qv::Ref<qv::Node> Ga_Aim;
    qv::Ref<qv::Node> Ga_Bow;   // carries the "Bow" mount; travels from rest to the drawn pose
    qv::Ref<Arrow> ArrowPrefab; // hidden template; its "Prefab" child carries the arrow mesh
    qv::Ref<qv::Camera> WorldCamera;
    qv::Ref<qv::Camera> AimCamera;
    qv::Ref<qv::Node> Ga_AimToWorld; // faces Cube every frame; the arrow's spawn node is below it
    qv::Ref<qv::Node> Ga_ArrowBorn;
    qv::Ref<qv::Node> Cube;       // the aim point, 200 units out under the scope's centre
    qv::Vec3 WindVector{0, 0, 0}; // (sin θ × P, cos θ × P, 0): x to the right, y up
    qv::Ref<qv::Animator> ShootAnimator;
    float SlidingMax = 0.001f; // largest aim velocity per axis and frame
    qv::Ref<Arrow> NowArrow;
    qv::Vec2 shift{0, 0};
    qv::Vec2 Pos_Axis{0, 0};
    qv::Ref<qv::Node> Ga_Finger;
    qv::Ref<qv::Node> Mesh_Bow, Mesh_Arrow, Mesh_Aim;
    qv::Ref<qv::Node> MagnifierMass;
    qv::Vec3 m_pos1{0, 0, 0};
    float WindPower = 0;
    float WindJD = 0;
    float AnimatorTime = 0;
    // The hand animation's latch: 0 watching for 90 % or a run past the start, 1 playing back,
    // -1 creeping forward again to just past the start.
    int Ani_X = 0;

    // Bow poses in Ga_Aim's space; the zoom follows the bow's Z between them.
    static inline const qv::Vec3 kBowRest{0.45f, -0.66f, 4.138f};
    static inline const qv::Vec3 kBowDrawn{0.3525f, -0.48f, 2.04f};
    static constexpr float kNocked = 0.9f; // the hand clip's time at which the arrow is on the string

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;    // Stay; the arrow template hidden
    void OnEnable() override; // aim reset and the hand animation parked
    void Update() override;   // the frame step
    void OnDestroy() override;

    void SetWind(float wind_power, float wind_jd);
    void SetBow();
    void SetArrow();
    void SetAim();
    void AimReset(bool NewGame = false);
    void ArrowShoot(); // looses NowArrow from Ga_ArrowBorn
    // The end of a stage: the nocked arrow, the draw and its sounds go, the bow is back at rest,
    // and a draw needs a press made after this (a finger held over the end does not draw).
    void StageReset();
    bool awaitFreshPress = false;

private:
    void UpdateAimPoint();
    void UpdateHandLatch();
    void UpdateZoom();
    void StepAim();
    void StepDrawBow();
    void StepStay();
    void FollowFinger();
    void StartBowTravel();
    void PlayHand(float speed, float singSpeed);
    qv::Node* Mount(qv::Ref<qv::Node>& slot, int32_t equipmentId, qv::Node* parent);
    float ScopeFocalLength() const;
    // The shot camera sees the arrows' layer, which the bow and scope share: they are hidden
    // while an arrow of ours flies.
    void ShowRig(bool on);
    bool rigShown = true;

    float ArrowToFinger = 0; // 0: the nocked arrow moves only with the bow
    float ArrowToFinger_0 = 0;
};
