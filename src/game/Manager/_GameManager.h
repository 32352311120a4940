#pragma once
#include "DataModel/StageData.h"
#include "components/Camera.h"
#include "scene/Node.h"
#include <vector>

class Player;
class TargetPrefab;

enum class GameZombieState : int { Begin = 0, Danger = 1, Dead = 2, Clear = 3 };

class _GameManager : public qv::Component {
    QV_COMPONENT(_GameManager)
public:
    static _GameManager* _inst;
    qv::Ref<Player> player;
    qv::Ref<qv::Camera> AimCameraEffect;
    qv::Ref<qv::Camera> MainCamera;
    qv::Ref<qv::Camera> AimCamera;
    qv::Ref<qv::Node> WorldParent;
    qv::Ref<qv::Node> TargetParent;
    qv::Ref<qv::Node> Ga_Air;
    std::vector<qv::Ref<TargetPrefab>> TargetList;
    StageData NowStageData;
    bool OnceGameStart = false;
    int ZombieNumber = 0;
    int TargetRange = 0;
    GameZombieState _GameZombieState = GameZombieState::Begin;

    void Awake() override;
    void OnDestroy() override;
    void GameStart_PVE();
    void GetWind();
    void OneTargetCreate();
    void OneTargetDead();
    void SetLayer(qv::Node* ga, int LayerID);
    void SetTargetListPause();
    void SetTargetListPlay();
    void UnlockAllStages();
};
