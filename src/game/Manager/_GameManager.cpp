/*
 * Starts a stage and watches over it while it runs. GameStart_PVE checks that the stage can be
 * dressed, then sets up map, player, cameras, HUD, wind, targets and sky in that order, and leaves
 * the player disabled until an opening sequence hands over control. Update then keeps the backstop
 * behind the targets and, on stage type 2, moves the hunt from Begin to Danger to Dead, while
 * OneTargetDead moves it to Clear. SetTargetListPause and SetTargetListPlay freeze and resume
 * targets and stage clock through the shared TargetList and the HUD's TimePause.
 */
#include "Manager/_GameManager.h"

#include <cmath>

#include "Games/Player.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/WorldManager.h"
#include "UI/UIPVEFightPanel.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "input/Input.h"
#include "platform/Platform.h"
#include "scene/Scene.h"
#include "tween/Tween.h"
#include "ui/RectTransform.h"

QV_REGISTER_COMPONENT(_GameManager);

_GameManager* _GameManager::_inst = nullptr;

void _GameManager::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, player);
    QV_FIELD(v, AimCameraEffect);
    QV_FIELD(v, MainCamera);
    QV_FIELD(v, AimCamera);
    QV_FIELD(v, WorldParent);
    QV_FIELD(v, TargetParent);
    QV_FIELD(v, Ga_Air);
}

void _GameManager::Awake() {
    // A second instance is logged but still takes the slot; OnDestroy clears the slot only for its
    // current holder, so the older one going away does not blank the newer.
    if (_inst && _inst != this) qv::LogError("a second _GameManager was created");
    _inst = this;
    qv::Time::SetTargetFrameRate(60);
}

void _GameManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void _GameManager::Start() {
    // The menu music reads the sound setting from the profile store; while there is none, neither
    // step runs and the player stays as the scene authored it.
    if (!AudioManager::_inst || !SaveManager::_inst) {
        qv::LogDebug("_GameManager: no audio or profile store yet; the menu music and the player are left alone");
        return;
    }
    AudioManager::_inst->CreateAudio(AudioEnum::背景音乐);
    // The player's node stays inactive behind the title until GameStart_PVE activates it.
    if (player) player->gameObject()->SetActive(false);
}

// --- stage start ---

qv::Node* _GameManager::MakePanel(qv::Node* prefab) {
    UIManager* ui = UIManager::_inst;
    if (!prefab || !ui) return nullptr;
    qv::Node* panel = qv::Instantiate(prefab, ui->gameObject());
    panel->SetSiblingIndex(3);
    panel->localPosition = {0, 0, 0};
    panel->localScale = {1, 1, 1};
    if (auto* rect = panel->GetComponent<qv::RectTransform>()) {
        // Zero offsets put the panel's edges exactly on its anchors, whatever the prefab had
        // stored.
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
    return panel;
}

void _GameManager::GameStart_PVE() {
    // This check comes before any state changes, so a refused stage leaves the current scene as it
    // was. It also reads the map's template, which SetWorldMap then finds ready.
    if (WorldManager::_inst) {
        const std::string missing = WorldManager::_inst->MissingWorld(NowStageData.StageMap, NowStageData.StageType);
        if (!missing.empty()) {
            qv::LogError("stage " + std::to_string(NowStageData.StageID) + " is not started: " + missing);
            return;
        }
    }
    // WorldManager reads this flag: until it is set, maps are built ahead in slices four times as
    // large.
    OnceGameStart = true;
    if (WorldManager::_inst) WorldManager::_inst->SetWorldMap(NowStageData.StageMap);
    // Must follow SetWorldMap, because the backstop belongs to the map just put in.
    FindBackstop();
    qv::platform::ReleaseMemory();
    if (AudioManager::_inst) AudioManager::_inst->CreateAudio(AudioEnum::场景音乐1);
    _GameZombieState = GameZombieState::Begin;

    // No input until the ready/go sequence (or the zombie fly-in) enables the player.
    if (player) {
        player->gameObject()->SetActive(true);
        player->SetEnabled(false);
    }
    if (MainCamera) MainCamera->gameObject()->SetActive(true);
    if (AimCamera) AimCamera->gameObject()->SetActive(true);
    if (Player::_inst) {
        Player::_inst->SetBow();
        Player::_inst->SetArrow();
        Player::_inst->SetAim();
    }
    if (WorldParent) WorldParent->SetPosition({0, 0, 0});
    if (TargetParent) TargetParent->SetPosition({0, 0, 0});
    // Update copies the lens shift only while the player is enabled, so a shift left from the last
    // stage would otherwise show through the whole opening.
    if (AimCameraEffect) AimCameraEffect->lensShift = {0, 0};
    TargetList.clear();

    UIManager* ui = UIManager::_inst;
    if (ui) {
        // The HUD panel is made once and reused by later stages. It has to exist before PVEStart,
        // which is reached through the panel's own instance.
        if (!ui->Ga_UIPVEFightPanel) ui->Ga_UIPVEFightPanel = MakePanel(ui->Prefab_UIPVEFightPanel);
        if (qv::Node* panel = ui->Ga_UIPVEFightPanel) {
            panel->SetActive(true);
            // Undoes the zero scale that the tutorial branch below may have left on the reused
            // panel.
            panel->localScale = {1, 1, 1};
        }
    }
    if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->PVEStart();

    qv::LogInfo("NowStageData.StageID:" + std::to_string(NowStageData.StageID));

    // The tutorial runs over a hidden HUD.
    if (NowStageData.StageID == 1 && SaveManager::_inst && !SaveManager::_inst->IsPassTutorial && ui) {
        // Scaled to nothing instead of deactivated, so the HUD stays active while it is out of
        // sight.
        if (qv::Node* panel = ui->Ga_UIPVEFightPanel) panel->localScale = {0, 0, 0};
        if (!ui->Ga_UITutorialPanel) ui->Ga_UITutorialPanel = MakePanel(ui->Prefab_UITutorialPanel);
    }

    GetWind();
    // A leftover count would keep a hunt from clearing: with 2 left over and 5 new zombies the
    // count reaches 7, and five kills stop at 2.
    ZombieNumber = 0;
    // The targets join TargetList and the count when they first run, after this returns.
    if (DataManager::_inst) DataManager::_inst->DataToGameObject(NowStageData.TargetContect.value_or(""));
    // This also resets the applied tint, so WorldManager colours the new scene again on a
    // following update.
    if (WorldManager::_inst) WorldManager::_inst->SetSkyBox(NowStageData.StageType);
    if (MainCamera) MainCamera->sensorSize.x = 36;

    switch (NowStageData.StageType) {
    case 1:
    case 3:
    case 4:
    case 5:
        if (MainCamera) {
            MainCamera->gameObject()->localPosition = {0, 6.8f, 0};
            MainCamera->gameObject()->localRotation = qv::Quat(1, 0, 0, 0);
        }
        if (AimCamera) {
            AimCamera->gameObject()->localPosition = {0, 0, 0.5f};
            AimCamera->gameObject()->localRotation = qv::Quat(1, 0, 0, 0);
        }
        // Player and clock are both held here, after PVEStart, until the ready/go sequence
        // releases them.
        if (player) player->SetEnabled(false);
        if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->TimePause = true;
        break;
    case 2: {
        // Fly-in along the zombies' road; the player gets control when the scope camera lands.
        if (MainCamera) {
            qv::Node* cam = MainCamera->gameObject();
            // Tweens still running on this camera would pull against the new fly-in.
            qv::DOKill(cam);
            cam->SetPosition({0, 1.1f, 133.5f});
            cam->SetLocalEulerAngles({-20, 0, 0});
            qv::DOMove(cam, {0, 6.8f, 0}, 3).SetDelay(1.5f).SetEase(qv::Ease::InOutCubic);
            qv::DORotate(cam, {0, 0, 0}, 3).SetDelay(1.5f).SetEase(qv::Ease::InOutCubic);
        }
        if (AimCamera) {
            qv::Node* cam = AimCamera->gameObject();
            cam->SetPosition({0, 6.8f, 100.5f});
            cam->SetLocalEulerAngles({0, 0, 0});
            qv::DORotate(cam, {0, 0, 0}, 3).SetDelay(1.5f).SetEase(qv::Ease::InOutCubic);
            qv::Ref<Player> p = player;
            // Runs 4.5 seconds after the start, 1.5 of delay plus 3 of travel, so player and panel
            // are tested again at that moment.
            qv::DOMove(cam, {0, 6.8f, 0.5f}, 3).SetDelay(1.5f).SetEase(qv::Ease::InOutCubic).OnComplete([p] {
                if (p) p->SetEnabled(true);
                if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->TimePause = false;
            });
        }
        break;
    }
    default: break;
    }
}

namespace {
// The first active node of that name below n that is not on its way out.
qv::Node* FindLive(qv::Node* n, const std::string& name) {
    for (int i = 0; i < n->childCount(); ++i) {
        qv::Node* c = n->GetChild(i);
        // Skipping a node skips its whole subtree, so an "Air" inside the outgoing map is not
        // picked.
        if (!c->activeSelf() || c->IsMarkedForDestroy()) continue;
        if (c->name == name) return c;
        if (qv::Node* f = FindLive(c, name)) return f;
    }
    return nullptr;
}
} // namespace

void _GameManager::FindBackstop() {
    // The backstop comes with the world map, which the stage start may just have replaced; the
    // old map lingers until the end of the frame.
    qv::Node* under = WorldParent ? WorldParent.get() : gameObject()->scene()->Root();
    if (qv::Node* air = FindLive(under, "Air")) Ga_Air = air;
}

// --- wind ---

int _GameManager::DrawWindPower(float windForce) {
    // Rows step by 3 up to 10 and by 4 from 11 on: 28, 32, 36, 40 and 44 are never drawn.
    if (!std::isfinite(windForce) || windForce < 2 || windForce >= 16) return 0;
    // The check above limits n to 2 through 15. A force of 5.7 gives n 5 and low 10, so 10 to 12
    // is drawn; 12 gives 33 to 35. The upper bound of Range is excluded, hence the gaps.
    const int n = int(std::trunc(windForce));
    const int low = n <= 10 ? 1 + 3 * (n - 2) : 29 + 4 * (n - 11);
    return qv::Random::Range(low, low + 3);
}

int _GameManager::DrawWindAngle() {
    // Up and to the right or up and to the left, never straight down.
    return qv::Random::Range(0, 2) == 1 ? qv::Random::Range(240, 300) : qv::Random::Range(30, 120);
}

void _GameManager::GetWind() {
    // A force outside the accepted range gives power 0, yet an angle is still drawn and passed on.
    const int power = DrawWindPower(NowStageData.WindForce);
    const int angle = DrawWindAngle();
    if (Player::_inst) Player::_inst->SetWind(float(power), float(angle));
}

// --- per-frame watch ---

void _GameManager::Update() {
    // Rewritten every frame, so a new TargetRange takes effect at once: 30 puts the backstop at
    // local z 70.
    if (Ga_Air) Ga_Air->localPosition = {0, 0, float(TargetRange) + 40};
    if (player && player->enabled() && AimCamera && AimCameraEffect) AimCameraEffect->lensShift = AimCamera->lensShift;
    if (ConfigureManager::debugEnabled && qv::Input::GetKeyDown("F5")) UnlockAllStages();
    if (NowStageData.StageType == 2) ZombieWatch();
}

void _GameManager::ZombieWatch() {
    // One state change per frame at most: the dead distance is tested from the next frame on.
    if (_GameZombieState != GameZombieState::Begin && _GameZombieState != GameZombieState::Danger) return;
    const ConfigureManager* config = ConfigureManager::_inst;
    if (!config) return;
    for (const qv::Ref<TargetPrefab>& t : TargetList) {
        // Targets already shot no longer count as a threat, even while they remain in the list.
        if (!t || t->Shooted) continue;
        const float z = t->gameObject()->position().z;
        // Zombies approach along falling z. One already inside both distances raises Danger in
        // this frame and Dead in the next.
        if (_GameZombieState == GameZombieState::Begin && z <= float(config->GameZombieDistance_Danger)) {
            _GameZombieState = GameZombieState::Danger;
            if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->ShowRedPanel(true);
            return;
        }
        if (_GameZombieState == GameZombieState::Danger && z <= float(config->GameZombieDistance_Dead)) {
            // Leaving Danger makes the guard at the top return from now on, so GameEnd is called
            // once from here.
            _GameZombieState = GameZombieState::Dead;
            if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->GameEnd("YOU ARE DEAD", 0);
            return;
        }
    }
}

// --- target count ---

void _GameManager::OneTargetCreate() { ZombieNumber += 1; }

void _GameManager::OneTargetDead() {
    ZombieNumber -= 1;
    // Targets are counted on every stage type, but only a hunt ends when the count runs out. Clear
    // also stops ZombieWatch and lets WorldManager begin its fade.
    if (ZombieNumber <= 0 && NowStageData.StageType == 2) {
        _GameZombieState = GameZombieState::Clear;
        if (UIPVEFightPanel::_inst) {
            UIPVEFightPanel::_inst->ShowRedPanel(false);
            UIPVEFightPanel::_inst->GameEnd("FINISH", 2);
        }
    }
}

void _GameManager::SetLayer(qv::Node* ga, int LayerID) {
    if (!ga) return;
    ga->layer = LayerID;
    // An inactive child keeps its old layer along with everything below it; the node passed in is
    // changed even when inactive.
    for (int i = 0; i < ga->childCount(); ++i)
        if (ga->GetChild(i)->activeSelf()) SetLayer(ga->GetChild(i), LayerID);
}

// --- freeze while an arrow flies ---

void _GameManager::SetTargetListPause() {
    // Movement tweens and the animation's wait sequence are paused separately, so both must stop
    // here and both must resume in SetTargetListPlay.
    for (const qv::Ref<TargetPrefab>& t : TargetList) {
        if (!t) continue;
        qv::DOPause(t->gameObject());
        if (auto* a = t->gameObject()->GetComponent<TargetAnimation>()) {
            a->Ga_Wait.Pause();
            a->IsPause = true;
        }
    }
    // Besides the stage clock, this holds WorldManager's fade after a cleared hunt.
    if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->TimePause = true;
}

void _GameManager::SetTargetListPlay() {
    if (MainCamera) MainCamera->gameObject()->SetActive(true);
    if (AimCamera) AimCamera->gameObject()->SetActive(true);
    for (const qv::Ref<TargetPrefab>& t : TargetList) {
        if (!t) continue;
        qv::DOPlay(t->gameObject());
        if (auto* a = t->gameObject()->GetComponent<TargetAnimation>()) {
            a->Ga_Wait.Play();
            a->IsPause = false;
        }
    }
    UIPVEFightPanel* panel = UIPVEFightPanel::_inst;
    if (!panel) return;
    panel->TimePause = false;
    // Arrow-budget stages draw a new wind for every arrow, except while the tutorial steers it.
    const int type = NowStageData.StageType;
    qv::Node* tutorial = UIManager::_inst ? UIManager::_inst->Ga_UITutorialPanel.get() : nullptr;
    // With no arrows left there is no next shot, so the wind stays as it was.
    if ((type == 1 || type == 4) && panel->NowArrows > 0 && (!tutorial || !tutorial->activeSelf())) GetWind();
}

void _GameManager::UnlockAllStages() {
    if (!SaveManager::_inst) return;
    SaveManager::_inst->UnlockAllMissions(299);
}
