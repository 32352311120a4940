/*
 * Carries one shot from its loosing to the return of control. ShootBegin turns off the main and
 * aim cameras and, for a player's arrow, creates a chase camera; Update then moves the arrow frame
 * by frame. ShootEnd settles the score and, if there is a chase camera, has HandBackAfter remove
 * it and release the player after a wait. arrowState guards the sequence: the arrow moves only in
 * Shoot, and both ShootEnd and Discard return at once in Finish.
 */
#include "Games/Arrow.h"

#include <algorithm>
#include <cmath>

#include "Games/ArrowLine.h"
#include "Games/Player.h"
#include "Games/TargetPrefab.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/UIManager.h"
#include "Manager/VibratorManager.h"
#include "Manager/_GameManager.h"
#include "UI/UIPVEFightPanel.h"
#include "components/Collider.h"
#include "components/Renderer.h"
#include "components/Rigidbody.h"
#include "core/Log.h"
#include "core/Time.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(Arrow);

namespace {
void Sound(AudioEnum a) {
    if (AudioManager::_inst) AudioManager::_inst->CreateAudio(a);
}

void Show(qv::Node* n, bool on) {
    if (n && n->activeSelf() != on) n->SetActive(on);
}

qv::Vec3 MoveTowards(const qv::Vec3& from, const qv::Vec3& to, float maxStep) {
    const qv::Vec3 d = to - from;
    const float len = glm::length(d);
    // Returning the goal itself prevents overshooting. The zero test matters for a negative
    // maxStep, where the division below would be 0 / 0.
    if (len <= maxStep || len == 0) return to;
    return from + d / len * maxStep;
}
} // namespace

void Arrow::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, arrowState);
    QV_FIELD(v, IsPlayer);
    QV_FIELD(v, Tail);
}

void Arrow::Start() { ScoringRing = false; }

void Arrow::SetPause(bool _pause) { pause = _pause; }

// --- loosing ---

void Arrow::ShootBegin() {
    if (_GameManager* gm = _GameManager::_inst) {
        if (gm->MainCamera) gm->MainCamera->gameObject()->SetActive(false);
        if (gm->AimCamera) gm->AimCamera->gameObject()->SetActive(false);
    }
    Sound(AudioEnum::射箭音效1);
    const float bow = DataManager::_inst ? DataManager::_inst->GetBowPower() : 1.0f;
    // A bow with poundage 200 has power 1.2, which gives a speed of 120 units per second.
    ShootSpeed = bow * 100;
    qv::LogDebug("arrow base speed: 100");
    qv::LogDebug("bow power: " + std::to_string(bow));
    qv::LogDebug("arrow speed: " + std::to_string(ShootSpeed));
    arrowState = ArrowState::Shoot;
    flightTime = 0;
    if (const qv::Node* model = gameObject()->Find("Prefab")) ModelHome = model->localPosition;
    CameraFollow = false;
    ForceStop = false;
    if (!IsPlayer) return; // such an arrow flies without a camera

    qv::Scene* scene = gameObject()->scene();
    qv::Node* root = scene->CreateNode("ArrowCameraParent");
    root->localScale = {1, 1, 1};
    root->localRotation = qv::Quat(1, 0, 0, 0);
    root->SetPosition({0, 0, 0});
    Camera_Parent = root;

    // The root sits at the world origin: the camera's local position is its world position.
    qv::Node* camNode = scene->CreateNode("ArrowCamera", root);
    qv::Camera* cam = camNode->AddComponent<qv::Camera>();
    cam->fieldOfView = 60;
    cam->depth = 10;
    cam->cullingMask = 9729; // layers 0, 9, 10 and 13
    cam->farClipPlane = 6000;
    ArrowCamera = cam;
    camNode->SetAsLastSibling();
    const ConfigureManager* config = ConfigureManager::_inst;
    if (config) {
        camNode->localPosition = config->ArrowCameraPos_Begin;
        camNode->SetLocalEulerAngles(config->ArrowCameraRot_Begin);
    }
    qv::DOKill(camNode);

    qv::Ref<Arrow> self(this);
    // Until this fires the camera turns towards the arrow but keeps its starting position. The
    // reference is tested because the arrow may be gone by then.
    qv::DelayTimer(0.05f, [self] {
        if (self) self->CameraFollow = true;
    }).SetLink(gameObject());
}

// --- the flight step ---

void Arrow::Update() {
    const float dt = qv::Time::deltaTime();
    qv::Node* self = gameObject();

    // The chase camera keeps turning to the arrow even while it is frozen or stuck.
    if (qv::Camera* cam = ArrowCamera) {
        qv::Node* camNode = cam->gameObject();
        camNode->LookAt(self->position());
        if (CameraFollow && ConfigureManager::_inst) {
            const qv::Vec3 goal = self->position() + ConfigureManager::_inst->ArrowCameraPos_Fly;
            // The chase is capped at 50 units per second. In a 0.02 s frame the camera moves at
            // most 1 unit while an arrow at speed 100 covers 2, so the arrow pulls ahead.
            camNode->localPosition = MoveTowards(camNode->localPosition, goal, 50 * dt);
        }
    }

    for (qv::MeshRenderer* r : self->GetComponentsInChildren<qv::MeshRenderer>()) r->SetEnabled(true);
    // A spent arrow stays where it stuck at no cost once its camera has gone.
    if (arrowState == ArrowState::Finish && !ArrowCamera && !Camera_Parent) {
        Show(Tail, false);
        SetEnabled(false);
        return;
    }

    // Tested before pause, which returns without touching the trail; an arrow stopped at a target
    // must have its trail hidden.
    if (ForceStop) {
        Show(Tail, false);
        return;
    }
    if (pause) return;
    if (arrowState != ArrowState::Shoot) {
        Show(Tail, false);
        return;
    }

    Show(Tail, true);
    // Counted below the ForceStop and pause returns, so frozen frames do not use up the time
    // limit.
    flightTime += dt;
    if (flightTime > kMaxFlightSeconds) {
        RequestShootEnd(false);
        return;
    }
    self->Translate({0, -ShootSpeed * dt, 0});
    // An arrow that is not the player's has its angles fixed every frame and leaves before the
    // wind is applied.
    if (!IsPlayer) {
        self->SetLocalEulerAngles({-90, 0, 0});
        return;
    }

    // Wind drift: a constant sideways (c) and vertical (d) speed in the arrow's own axes.
    const qv::Vec3 wind = Player::_inst ? Player::_inst->WindVector : qv::Vec3(0);
    const float influence = ConfigureManager::_inst ? ConfigureManager::_inst->WindInfluence : 0.0f;
    // For wind.x 2, influence 1 and an arrow with WindCost 40, whose share is 0.6, the drift is 2
    // * 0.05 * 1 * 0.6 = 0.06 units per second.
    float c = wind.x * 0.05f * influence;
    float d = wind.y * 0.05f * influence;
    qv::LogDebug("wind drift " + std::to_string(c) + ", " + std::to_string(d));
    const float k = DataManager::_inst ? DataManager::_inst->GetWindCost() : 1.0f;
    qv::LogDebug("arrow wind share " + std::to_string(k));
    c *= k;
    d *= k;
    qv::LogDebug("arrow drift " + std::to_string(c) + ", " + std::to_string(d));
    if (UIManager::_inst && UIManager::_inst->GM_NoWind) c = d = 0;
    self->Translate({c * dt, 0, d * dt});
}

// --- the end of a shot ---

void Arrow::ShootEnd(bool camera) {
    if (arrowState == ArrowState::Finish) return; // a shot ends once
    // Set before the remaining steps, so a further call made while they run stops at the guard.
    arrowState = ArrowState::Finish;
    Show(Tail, false);
    // Nothing touches a spent arrow again: it leaves the physics world.
    qv::Node* n = gameObject();
    if (auto* body = n->GetComponent<qv::Rigidbody>()) qv::Destroy(body);
    for (qv::Collider* c : n->GetComponentsInChildren<qv::Collider>(true)) qv::Destroy(c);
    for (ArrowLine* l : n->GetComponentsInChildren<ArrowLine>(true)) qv::Destroy(l->node());
    if (Tail) qv::Destroy(Tail.get());

    if (ScoringRing) {
        const int s = ScoringRingScore;
        // Scores 2 to 9 rely on consecutive enum values: 7 picks the one six above 中靶音效1. Scores
        // outside 1 to 10 take the nearest end sound.
        const AudioEnum sound = s >= 10  ? AudioEnum::中靶音效10
                                : s <= 1 ? AudioEnum::中靶音效1
                                         : AudioEnum(int(AudioEnum::中靶音效1) + s - 1);
        Sound(sound);
        VibratorManager::Vibrator(s >= 10 ? 250 : 50);
    }

    // Must precede GetScore, which reports the total. A player's miss is reported too, with both
    // parts at their default of 0.
    AllScore += ScoringRingScore + AnimalScore;
    if (_GameManager::_inst) _GameManager::_inst->SetLayer(gameObject(), 0);
    if (IsPlayer && UIPVEFightPanel::_inst) {
        const std::string message = ShootToHoStage == 2 ? "YOU SHOT THE HOSTAGE" : "";
        qv::LogDebug("shot score " + std::to_string(AllScore) + (message.empty() ? "" : " " + message));
        UIPVEFightPanel::_inst->GetScore(AllScore, message);
    }
    CameraFollow = false;

    if (!camera) {
        // A miss or a swallowed arrow: the model vanishes and the camera stays where it is.
        if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->localScale = {0, 0, 0};
        if (ArrowCamera) HandBackAfter(0.5f);
        return;
    }
    if (!ArrowCamera) return;
    // Reached only when the arrow sticks and has a chase camera, and skipped if the shot also
    // earned animal points.
    if (AnimalScore < 1 && ScoringRing && FragileCargo && MBTarget) MBTarget->ScoringRingToDead();
    qv::Node* camNode = ArrowCamera->gameObject();
    qv::DOKill(camNode);
    const qv::Vec3 end = ConfigureManager::_inst ? ConfigureManager::_inst->ArrowCameraPos_End : qv::Vec3(0);
    // The world position serves as a local goal because the camera's parent sits at the origin.
    // CameraFollow was cleared above; otherwise Update would pull the camera back to its flight
    // offset during this glide.
    qv::DOLocalMove(camNode, gameObject()->position() + end, 0.5f).SetEase(qv::Ease::OutSine);
    HandBackAfter(2);
}

// Unlike HandBackAfter, this leaves playerState and the target list alone. Destroying
// Camera_Parent takes the camera, its child, along.
void Arrow::Discard() {
    if (arrowState == ArrowState::Finish) return;
    arrowState = ArrowState::Finish;
    CameraFollow = false;
    if (qv::Node* parent = Camera_Parent.get()) qv::Destroy(parent);
    qv::DOKill(gameObject());
    qv::Destroy(gameObject());
}

// ArrowCamera must be set, which both calls in ShootEnd check first. The callback captures copies
// and not the arrow, so it does not depend on the arrow still existing.
void Arrow::HandBackAfter(float seconds) {
    // The wait belongs to the shot camera, as the glide does.
    qv::Node* camNode = ArrowCamera->gameObject();
    const bool isPlayer = IsPlayer;
    qv::Ref<qv::Node> cam(camNode), parent(Camera_Parent);
    qv::DelayTimer(seconds,
                   [isPlayer, cam, parent] {
                       // Only WaitForEnd becomes Stay, so a state set by something else during the
                       // wait is kept.
                       if (isPlayer && Player::_inst && Player::_inst->playerState == PlayerState::WaitForEnd)
                           Player::_inst->playerState = PlayerState::Stay;
                       qv::Destroy(cam.get());
                       qv::Destroy(parent.get());
                       if (_GameManager::_inst) _GameManager::_inst->SetTargetListPlay();
                   })
        .SetTarget(camNode)
        .SetLink(camNode);
}
