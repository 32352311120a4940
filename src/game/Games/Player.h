#pragma once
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
    qv::Ref<qv::Node> Ga_Bow;
    qv::Ref<Arrow> ArrowPrefab;
    qv::Ref<qv::Camera> WorldCamera;
    qv::Ref<qv::Camera> AimCamera;
    qv::Ref<qv::Node> Ga_AimToWorld;
    qv::Ref<qv::Node> Ga_ArrowBorn;
    qv::Ref<qv::Node> Cube;
    qv::Vec3 WindVector{0, 0, 0};
    qv::Ref<qv::Animator> ShootAnimator;
    float SlidingMax = 0.001f;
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
    int Ani_X = 0;

    void Awake() override;
    void OnDestroy() override;
    void SetWind(float wind_power, float wind_jd);
    void SetBow();
    void SetArrow();
    void SetAim();
    void AimReset(bool NewGame = false);
    void ArrowShoot();
};
