#pragma once
#include "components/Camera.h"
#include "scene/Node.h"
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

    void SetPause(bool _pause);
    void ShootBegin();
    void ShootEnd(bool camera = false);
    TargetPrefab* GetTargetPrefabByCollisionGa(qv::Node* ga);
    void CheckTarget();
    void CheckAnimal(TargetPrefab* targetPrefab);
    void CheckHoStage(TargetPrefab* targetPrefab);
};
