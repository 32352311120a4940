#pragma once
// The frame of a match: starts a stage from NowStageData, draws the wind, counts the stage's
// live targets, freezes them while an arrow flies and watches the zombies of a zombie hunt.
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
    qv::Ref<qv::Camera> AimCameraEffect; // mirrors AimCamera's lens shift while the player aims
    qv::Ref<qv::Camera> MainCamera;
    qv::Ref<qv::Camera> AimCamera;
    qv::Ref<qv::Node> WorldParent;
    qv::Ref<qv::Node> TargetParent;
    qv::Ref<qv::Node> Ga_Air; // the backstop, kept TargetRange + 40 deep
    std::vector<qv::Ref<TargetPrefab>> TargetList;
    // Set by whoever starts a stage; a default record (type 0) is "no stage yet".
    StageData NowStageData;
    bool OnceGameStart = false;
    int ZombieNumber = 0;
    // Raised by the layout reader, never lowered: the backstop stays behind the deepest target seen.
    int TargetRange = 0;
    GameZombieState _GameZombieState = GameZombieState::Begin;

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;  // the slot and 60 frames per second
    void Start() override;  // menu music and the player hidden, when the profile store exists
    void Update() override; // backstop, scope mirror, F5, zombie watch
    void OnDestroy() override;

    void GameStart_PVE();
    void GetWind(); // a new wind for Player._inst, from NowStageData.WindForce
    void OneTargetCreate();
    void OneTargetDead(); // ends a zombie hunt when the count runs out
    // ga and every active node below it.
    void SetLayer(qv::Node* ga, int LayerID);
    void SetTargetListPause(); // targets' tweens and the stage clock stand still
    void SetTargetListPlay();
    void UnlockAllStages(); // debug: three stars on stages 1..299

    // Wind power of a WindForce: the value drawn (0 outside 2..15).
    static int DrawWindPower(float windForce);
    static int DrawWindAngle();

private:
    void ZombieWatch();
    void FindBackstop();
    qv::Node* MakePanel(qv::Node* prefab);
};
