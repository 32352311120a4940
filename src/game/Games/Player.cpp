/*
 * Runs the archer's cycle: a press draws the bow, a drag aims it and letting go shoots. Update
 * places the aim point, then runs the hand latch, the zoom and the step for playerState. A full
 * shot goes from Stay through DrawBow to Aim, driven by the hand clip and then the bow's tween,
 * and waits in WaitForEnd until the arrow is done; an early release leads from DrawBow back to
 * Stay. The bow's local Z is shared state: the tweens move it and both cameras take their zoom
 * from it.
 */
#include "Games/Player.h"

#include "ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "Games/Arrow.h"
#include "Games/BowHand.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/VibratorManager.h"
#include "Manager/_GameManager.h"
#include "UI/UIPVEFightPanel.h"
#include "components/CameraMapping.h"
#include "components/Renderer.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "platform/Platform.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(Player);

Player* Player::_inst = nullptr;

namespace {
const char* const kDrawState = "BowDraw";
const qv::Vec3 kAimHome{0, 6.8f, 0};
constexpr float kRestZ = 4.138f;
constexpr float kTravel = -2.098f;  // drawn Z minus rest Z
constexpr float kTipToNock = 0.88f; // a modelled arrow's length from its tip (its node) to its nock

float OpenBowTime() { return ConfigureManager::_inst ? ConfigureManager::_inst->OpenBowTime : 0.0f; }
float HandBowTime() { return ConfigureManager::_inst ? ConfigureManager::_inst->HandBowTime : 0.0f; }
float DrawSpeed() { return DataManager::_inst ? DataManager::_inst->GetDrawSpeed() : 1.0f; }

void Sound(AudioEnum a, bool stop = false) {
    if (AudioManager::_inst) AudioManager::_inst->CreateAudio(a, stop);
}

void SetLayerDeep(qv::Node* n, int layer) {
    n->layer = layer;
    for (int i = 0; i < n->childCount(); ++i) SetLayerDeep(n->GetChild(i), layer);
}

bool DebugKey(const char* key) { return ConfigureManager::debugEnabled && qv::Input::GetKeyDown(key); }
} // namespace

void Player::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, Ga_Aim);
    QV_FIELD(v, Ga_Bow);
    QV_FIELD(v, ArrowPrefab);
    QV_FIELD(v, WorldCamera);
    QV_FIELD(v, AimCamera);
    QV_FIELD(v, Ga_AimToWorld);
    QV_FIELD(v, Ga_ArrowBorn);
    QV_FIELD(v, Cube);
    QV_FIELD(v, ShootAnimator);
    QV_FIELD(v, SlidingMax);
    QV_FIELD(v, Ga_Finger);
    QV_FIELD(v, MagnifierMass);
}

void Player::Awake() {
    // A second Player is reported but still takes over _inst.
    if (_inst && _inst != this) qv::LogError("a second Player was created");
    _inst = this;
}

void Player::OnDestroy() {
    // An older Player destroyed after a newer one took over must not clear the newer one's
    // pointer.
    if (_inst == this) _inst = nullptr;
}

void Player::Start() {
    playerState = PlayerState::Stay;
    // ArrowPrefab is a template in the scene: it stays hidden, and StepStay activates the copies
    // it makes.
    if (ArrowPrefab) ArrowPrefab->gameObject()->SetActive(false);
}

void Player::OnEnable() {
    shift = Pos_Axis = {0, 0};
    if (AimCamera) AimCamera->lensShift = {0, 0};
    if (WorldCamera) WorldCamera->lensShift = {0, 0};
    if (Ga_Aim) Ga_Aim->localPosition = kAimHome;
    if (Ga_AimToWorld) Ga_AimToWorld->localRotation = qv::Quat(1, 0, 0, 0);
    if (ShootAnimator) {
        ShootAnimator->SetEnabled(true);
        ShootAnimator->SetBool("BeginShoot", true);
        ShootAnimator->Play(kDrawState);
        // Speed 0 holds the clip still until PlayHand gives it a rate.
        ShootAnimator->speed = 0;
    }
}

// --- the frame step ---

void Player::Update() {
    UpdateAimPoint();

    // The rig shows whenever no arrow of ours flies, also once the arrows or the time ran out.
    ShowRig(playerState != PlayerState::WaitForEnd);
    // Out of arrows or out of time: the aim point still follows the scope, nothing else moves.
    const int type = _GameManager::_inst ? _GameManager::_inst->NowStageData.StageType : 0;
    if (const UIPVEFightPanel* panel = UIPVEFightPanel::_inst) {
        // Types 1 and 4 stop on arrows, 3 and 5 on time. With no game manager the type is 0 and
        // neither limit applies.
        if ((type == 1 || type == 4) && panel->NowArrows < 1) return;
        if ((type == 3 || type == 5) && panel->GameTime <= 0) return;
    }

    UpdateHandLatch();
    if (DebugKey("F2") && ShootAnimator) {
        ShootAnimator->SetEnabled(true);
        ShootAnimator->Play(kDrawState);
        ShootAnimator->speed = 2;
        ShootAnimator->SetFloat("SingSpeed", 1);
    }
    UpdateZoom();

    switch (playerState) {
    case PlayerState::Aim: StepAim(); break;
    case PlayerState::DrawBow: StepDrawBow(); break;
    case PlayerState::Stay: StepStay(); break;
    case PlayerState::WaitForEnd: break; // the arrow's shot end sets Stay
    }

    if (Ga_AimToWorld && Cube) Ga_AimToWorld->LookAt(Cube->position());
    if (DebugKey("F4")) playerState = PlayerState::Stay;
}

void Player::UpdateAimPoint() {
    if (!AimCamera || !WorldCamera || !MagnifierMass || !Cube) return;
    // The screen point links the two cameras: the magnifier's place as the scope camera sees it is
    // cast back out through the world camera, 200 deep. Cube thus lies behind the scope's mark in
    // the world view, whatever the lens shifts and zooms are.
    m_pos1 = qv::WorldToScreenPoint(*AimCamera, MagnifierMass->position());
    Cube->SetPosition(qv::ScreenToWorldPoint(*WorldCamera, {m_pos1.x, m_pos1.y, 200}));
}

// Keeps the hand clip between its two ends. With Ani_X at 0 it watches for an end. At 1 the
// nocking time was reached, and the clip runs back until its time falls below 0. At -1 it fell
// below 0, and the clip runs forward until the time is just above 0, where the animator is
// switched off. A full draw therefore passes through 0, 1, 0, -1 and 0 again, and the hand comes
// to rest near the start of the clip.
void Player::UpdateHandLatch() {
    qv::Animator* a = ShootAnimator;
    if (!a) return;
    AnimatorTime = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    switch (Ani_X) {
    case -1:
        a->SetEnabled(true);
        a->SetFloat("SingSpeed", 1);
        if (AnimatorTime > 0) {
            a->SetEnabled(false);
            Ani_X = 0;
        }
        break;
    case 1:
        a->SetEnabled(true);
        a->SetFloat("SingSpeed", -1);
        if (AnimatorTime < 0) {
            a->SetEnabled(false);
            Ani_X = 0;
        }
        break;
    default:
        // Nocking hands the arrow over from the hand to the bow: a zero ArrowToFinger ends
        // FollowFinger's pull, and the bow's travel carries the arrow from here. The travel starts
        // only in DrawBow, so a clip that gets here in another state does not move the bow.
        if (AnimatorTime >= kNocked && a->enabled()) {
            Ani_X = 1;
            ArrowToFinger = 0;
            a->SetEnabled(false);
            if (playerState == PlayerState::DrawBow) StartBowTravel();
        } else if (AnimatorTime < 0) {
            a->SetEnabled(false);
            Ani_X = -1;
        }
        break;
    }
}

// Linear in the bow's Z: 60 at rest (4.138) and 50 at full draw (2.04), where (4.138 - 2.04) /
// -2.098 is -1.
float Player::ScopeFocalLength() const {
    const float z = Ga_Bow ? Ga_Bow->localPosition.z : kRestZ;
    return (kRestZ - z) / kTravel * 10 + 60;
}

void Player::UpdateZoom() {
    if (!Ga_Bow) return;
    const float d = DataManager::_inst ? DataManager::_inst->GetMagnifierDistance() : 36.0f;
    // The sensor width goes from 36 at rest to d at full draw; a narrower sensor shows a narrower
    // view, which magnifies. With d = 20 and the bow halfway, it is -0.5 * 16 + 36 = 28. Without a
    // DataManager d is 36 and the width does not change.
    if (WorldCamera) WorldCamera->sensorSize.x = (kRestZ - Ga_Bow->localPosition.z) / kTravel * (36 - d) + 36;
    // A shot leaves the bow drawn; this is what puts it back once the state is Stay again. It also
    // means that a tween cannot move the bow during Stay, so the state must change before any
    // travel starts.
    if (playerState == PlayerState::Stay) {
        Ga_Bow->localPosition = kBowRest;
        if (WorldCamera) WorldCamera->sensorSize.x = 36;
    }
    if (AimCamera) AimCamera->focalLength = ScopeFocalLength();
}

// speed is the rate and singSpeed the direction, 1 towards nocking and -1 back. The animator is
// enabled first because the latch switches it off at the ends of the clip.
void Player::PlayHand(float speed, float singSpeed) {
    if (!ShootAnimator) return;
    ShootAnimator->SetEnabled(true);
    ShootAnimator->speed = speed;
    ShootAnimator->Play(kDrawState);
    ShootAnimator->SetFloat("SingSpeed", singSpeed);
}

void Player::StepAim() {
    // The drag accelerates the aim; the offset keeps drifting at the last velocity (bow inertia).
    qv::Vec2 v = Pos_Axis;
    const float s = (ConfigureManager::_inst ? ConfigureManager::_inst->BowMoveSpeed : 0.0f) * qv::Time::deltaTime();
    const float ax = qv::Input::GetAxis("Mouse X"), ay = qv::Input::GetAxis("Mouse Y");
    // The velocity is limited to SlidingMax per axis, the offset below to 0.8. At that edge the
    // velocity is kept, so a drag the other way must first use it up before the aim comes back.
    v.x = std::clamp(v.x + s * ax, -SlidingMax, SlidingMax);
    v.y = std::clamp(v.y + s * ay, -SlidingMax, SlidingMax);
    if (UIManager::_inst && UIManager::_inst->GM_NoBowInertia) v = {ax * 0.01f, ay * 0.01f};
    Pos_Axis = v;
    shift = {std::clamp(shift.x + v.x, -0.8f, 0.8f), std::clamp(shift.y + v.y, -0.8f, 0.8f)};

    // The scope view alone moves for offsets up to 0.3; the world view takes the excess.
    const qv::Vec2 inner{std::clamp(shift.x, -0.3f, 0.3f), std::clamp(shift.y, -0.3f, 0.3f)};
    // The two parts add up to the whole offset, with opposite signs on the lenses. For shift.x =
    // 0.5 the scope camera gets -0.3 and the world camera 0.2; at the limit of 0.8 the world
    // camera gets 0.5.
    if (AimCamera) AimCamera->lensShift = -inner;
    if (WorldCamera) WorldCamera->lensShift = shift - inner;

    if (qv::Input::GetMouseButtonUp(0)) {
        Sound(AudioEnum::拉弓音效3, true);
        playerState = PlayerState::WaitForEnd;
        VibratorManager::Vibrator(50);
        // The arrow leaves while NowArrow and the aim are still set; both are cleared below. A
        // null NowArrow is also what makes StepStay create the next arrow.
        ArrowShoot();
        const float open = OpenBowTime();
        // A zero open time gives speed 0 instead of a division by zero.
        PlayHand(open > 0 ? 0.35f / open : 0.0f, -1);
        NowArrow = nullptr;
        AimReset(false);
    }
}

// Keeps the arrow at a fixed world Z distance from the finger, leaving X and Y alone. An
// ArrowToFinger of 0 means the arrow is not tied to the hand.
void Player::FollowFinger() {
    if (ArrowToFinger == 0 || !NowArrow || !Ga_Finger) return;
    qv::Node* arrow = NowArrow->gameObject();
    qv::Vec3 p = arrow->position();
    p.z = Ga_Finger->position().z + ArrowToFinger;
    arrow->SetPosition(p);
}

// Handles the pull up to full draw. On a release the saved distance ties the arrow to the hand
// again, as the latch may have zeroed it. The state stays DrawBow until the bow is back, so a new
// press cannot start another draw during the return.
void Player::StepDrawBow() {
    FollowFinger();
    if (!qv::Input::GetMouseButtonUp(0)) return;
    // Let go before full draw: the hand goes back, the bow returns to rest, no arrow flies.
    ArrowToFinger = ArrowToFinger_0;
    PlayHand(HandBowTime(), -1);
    qv::LogDebug("hand animation speed " + std::to_string(ShootAnimator ? ShootAnimator->speed : 0.0f));
    if (!Ga_Bow) {
        playerState = PlayerState::Stay;
        return;
    }
    // Stops the travel to full draw and the short wait after it; otherwise they would still switch
    // the state to Aim after the release.
    qv::DOKill(Ga_Bow.get());
    qv::Ref<Player> self(this);
    qv::DOLocalMove(Ga_Bow, kBowRest, 0.5f * OpenBowTime()).SetEase(qv::Ease::Linear).OnComplete([self] {
        if (self) self->playerState = PlayerState::Stay;
    });
}

void Player::StepStay() {
    if (!NowArrow && ArrowPrefab) {
        qv::Node* tmpl = ArrowPrefab->gameObject();
        qv::Node* copy = qv::Instantiate(tmpl, tmpl->parent());
        copy->SetActive(true);
        copy->SetPosition(tmpl->position());
        copy->localRotation = tmpl->localRotation;
        NowArrow = copy->GetComponent<Arrow>();
        // ArrowToFinger_0 keeps the distance for an early release, since the latch sets the
        // working copy to 0.
        ArrowToFinger = ArrowToFinger_0 = Ga_Finger ? copy->position().z - Ga_Finger->position().z : 0.0f;
        if (NowArrow) NowArrow->IsPlayer = true;
    }
    FollowFinger();
    // Held, not just pressed: a finger kept down through a shot's end draws the next arrow. A press
    // on a button (pause, a popup) is the button's, not the bow's.
    const bool onButton = qv::EventSystem::Current() && qv::EventSystem::Current()->PressIsOnHandler();
    // After a stage reset, a finger that is still down must lift or press anew before it can draw.
    if (awaitFreshPress && (qv::Input::GetMouseButtonDown(0) || !qv::Input::GetMouseButton(0))) awaitFreshPress = false;
    if (qv::Input::GetMouseButton(0) && !onButton && !awaitFreshPress) {
        Sound(AudioEnum::拉弓音效1);
        playerState = PlayerState::DrawBow;
        PlayHand(HandBowTime() * DrawSpeed(), 1);
        if (NowArrow) {
            NowArrow->gameObject()->SetParent(Ga_Bow);
            qv::DOKill(NowArrow->gameObject());
        }
    }
}

// Moves the bow from rest to full draw once the arrow is nocked, then lets the player aim. The
// time is OpenBowTime * (3 - D), so the draw speed D has to stay below 3. With OpenBowTime 0.5 and
// D = 1 the travel takes 1 s, the cue comes at 0.7 s and Aim begins at 1.05 s; with D = 2 the
// travel takes 0.5 s.
void Player::StartBowTravel() {
    if (!Ga_Bow) return;
    const float D = DrawSpeed();
    const float T = OpenBowTime() * (3 - D);
    qv::Node* bow = Ga_Bow;
    qv::DOKill(bow);
    bow->localScale = {1, 1, 1};

    // Tween A only times the mid-draw cue: tween B, made after it, wins the Z of every frame.
    qv::Ref<Player> self(this);
    qv::DOLocalMoveZ(bow, 1.001f, 0.7f * T).SetEase(qv::Ease::Linear).OnComplete([self] {
        qv::LogDebug("bow draw: mid-draw cue");
        Sound(AudioEnum::拉弓音效2);
        if (!self || !self->NowArrow || !DataManager::_inst) return;
        qv::Node* effect = DataManager::_inst->GetEffectByName("Flash");
        if (!effect) return;
        qv::Node* flash = qv::Instantiate(effect, self->NowArrow->gameObject());
        flash->localPosition = {0, 0, 0};
        flash->localScale = {1, 1, 1};
        qv::Ref<qv::Node> f(flash);
        qv::DelayTimer(1, [f] { qv::Destroy(f.get()); }).SetLink(flash);
    });

    qv::LogDebug("base draw-time ratio: 2");
    qv::LogDebug("equipment draw-time ratio: " + std::to_string(3 - D));
    qv::LogDebug("draw time: " + std::to_string(T));

    qv::DOLocalMove(bow, kBowDrawn, T).SetEase(qv::Ease::Linear).OnComplete([self, bow] {
        // The wait belongs to the bow, so a release in it (which stops the bow's tweens) also
        // stops the change to Aim.
        qv::DelayTimer(0.05f,
                       [self] {
                           if (!self) return;
                           if (self->NowArrow) {
                               self->NowArrow->gameObject()->SetParent(self->Ga_Bow);
                               const qv::Vec3 p = self->NowArrow->gameObject()->localPosition;
                               qv::LogDebug("arrow on the drawn bow at " + std::to_string(p.x) + ", " +
                                            std::to_string(p.y) + ", " + std::to_string(p.z));
                           }
                           // From here on a release shoots; until now it would have cancelled the
                           // draw.
                           self->playerState = PlayerState::Aim;
                           Sound(AudioEnum::拉弓音效3);
                           VibratorManager::Vibrator(50);
                       })
            .SetTarget(bow)
            .SetLink(bow);
    });
}

// --- shot and reset ---

void Player::ArrowShoot() {
    if (_GameManager::_inst) _GameManager::_inst->SetTargetListPause();
    if (!NowArrow) return;
    qv::Node* arrow = NowArrow->gameObject();
    // Ga_ArrowBorn only lends its place and direction. The arrow flies along its own -Y, which -90
    // degrees about X turns to the parent's +Z. It is then detached, so the rig's later moves do
    // not carry it, and its scale is set last, when it has no parent to scale it.
    arrow->SetParent(Ga_ArrowBorn);
    arrow->SetLocalEulerAngles({-90, 0, 0});
    arrow->localPosition = {0, 0, 0};
    arrow->SetParent(nullptr);
    arrow->localScale = {1, 1, 1};
    NowArrow->ShootBegin();
    ShowRig(false);
}

// Switches renderers, not nodes, so the bow and the scope mount stay active and keep their tweens
// and components running. rigShown makes the call from each Update cheap: the renderers are walked
// only on a change.
void Player::ShowRig(bool on) {
    if (rigShown == on) return;
    rigShown = on;
    for (qv::Node* n : {Ga_Bow.get(), MagnifierMass.get()})
        if (n)
            for (qv::Renderer* r : n->GetComponentsInChildren<qv::Renderer>(true)) r->SetEnabled(on);
}

// Centres the aim and both lenses. Only a new game also stops the bow and puts it at rest; after a
// shot that waits for Stay. The focal length comes last because it is read from the bow's Z.
void Player::AimReset(bool NewGame) {
    shift = Pos_Axis = {0, 0};
    if (AimCamera) AimCamera->lensShift = {0, 0};
    if (WorldCamera) WorldCamera->lensShift = {0, 0};
    if (Ga_Aim) Ga_Aim->localPosition = kAimHome;
    if (Ga_AimToWorld) Ga_AimToWorld->localRotation = qv::Quat(1, 0, 0, 0);
    if (NewGame && Ga_Bow) {
        qv::DOKill(Ga_Bow.get());
        Ga_Bow->localPosition = kBowRest;
    }
    if (WorldCamera) WorldCamera->sensorSize.x = 36;
    if (AimCamera) AimCamera->focalLength = ScopeFocalLength();
}

// Drops a shot in any phase and returns to Stay. The bow's tweens are stopped first, as one left
// running could set the state to Aim after the reset. The waiting arrow is destroyed, and StepStay
// makes a new one from the template.
void Player::StageReset() {
    Sound(AudioEnum::拉弓音效3, true);
    if (Ga_Bow) qv::DOKill(Ga_Bow.get());
    if (NowArrow) {
        qv::Node* arrow = NowArrow->gameObject();
        qv::DOKill(arrow);
        qv::Destroy(arrow);
        NowArrow = nullptr;
    }
    playerState = PlayerState::Stay;
    Ani_X = 0;
    ArrowToFinger = ArrowToFinger_0 = 0;
    if (ShootAnimator) {
        ShootAnimator->Play(kDrawState, -1, 0); // the hand open, at the start of its draw
        ShootAnimator->speed = 0;
    }
    AimReset(true);
    ShowRig(true);
    awaitFreshPress = true;
}

void Player::SetWind(float wind_power, float wind_jd) {
    WindPower = wind_power;
    WindJD = wind_jd;
    // Degrees to radians, measured from +Y towards +X: power 2 at 0 degrees gives (0, 2, 0), at 90
    // degrees about (2, 0, 0).
    const float theta = wind_jd * 0.017453292f;
    WindVector = {std::sin(theta) * wind_power, std::cos(theta) * wind_power, 0};
    if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->SetNewWind();
}

// --- equipment ---

qv::Node* Player::Mount(qv::Ref<qv::Node>& slot, int32_t equipmentId, qv::Node* parent) {
    // The old model goes before the lookups, so a failed mount leaves the slot empty. It is hidden
    // as well, since a destroyed node exists until the end of the frame.
    if (slot) {
        slot->SetActive(false);
        qv::Destroy(slot.get());
        slot = nullptr;
    }
    DataManager* data = DataManager::_inst;
    if (!data || !parent) return nullptr;
    auto it = data->Dic_EquipmentData.find(equipmentId);
    if (it == data->Dic_EquipmentData.end()) {
        qv::LogWarning("Player: no equipment " + std::to_string(equipmentId) + " in the catalogue to mount");
        return nullptr;
    }
    qv::Node* model = data->GetBowPrefabByName(it->second.equipmentMeshName);
    if (!model) {
        qv::LogWarning("Player: no model '" + it->second.equipmentMeshName + "' for equipment " +
                       std::to_string(equipmentId));
        return nullptr;
    }
    qv::Node* mesh = qv::Instantiate(model, parent);
    mesh->localScale = {1, 1, 1};
    mesh->localPosition = {0, 0, 0};
    mesh->localRotation = qv::Quat(1, 0, 0, 0);
    // The whole model, not only its root, so no part of it shows in the world view.
    SetLayerDeep(mesh, 10);
    slot = mesh;
    return mesh;
}

void Player::SetBow() {
    if (!SaveManager::_inst || !Ga_Bow) return;
    qv::Node* mesh = Mount(Mesh_Bow, SaveManager::_inst->playerData.NowChooseBow, Ga_Bow->Find("Bow"));
    // Comes before the finger's position is read below, because adopting a string can shift the
    // hand and pose it anew. A null mesh leaves the string as it was.
    if (BowHand* hand = ShootAnimator ? ShootAnimator->gameObject()->GetComponent<BowHand>() : nullptr)
        hand->AdoptModelString(mesh);
    // The waiting arrow lies nocked on the string, which the hand holds: every arrow drawn from
    // the template keeps that distance to the hand.
    if (!Ga_Finger) return;
    // With the finger at Z 1 the arrow's node, its tip, goes to 1.88, which puts the nock at the
    // finger.
    const float nocked = Ga_Finger->position().z + kTipToNock;
    for (qv::Node* arrow :
         {ArrowPrefab ? ArrowPrefab->gameObject() : nullptr, NowArrow ? NowArrow->gameObject() : nullptr}) {
        if (!arrow) continue;
        qv::Vec3 p = arrow->position();
        p.z = nocked;
        arrow->SetPosition(p);
    }
    // An arrow already waiting keeps to the hand from where it now lies.
    if (NowArrow && ArrowToFinger != 0) ArrowToFinger = ArrowToFinger_0 = kTipToNock;
}

void Player::SetArrow() {
    if (!SaveManager::_inst || !ArrowPrefab) return;
    // Mounted on the template, so arrows copied from now on carry the model; one already copied
    // keeps its own.
    Mount(Mesh_Arrow, SaveManager::_inst->playerData.NowChooseArrow, ArrowPrefab->gameObject()->Find("Prefab"));
}

void Player::SetAim() {
    if (!SaveManager::_inst) return;
    // Being below MagnifierMass, the sight is shown and hidden with the rig.
    Mount(Mesh_Aim, SaveManager::_inst->playerData.NowChooseAim, MagnifierMass);
}
