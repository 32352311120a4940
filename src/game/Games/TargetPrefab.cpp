/*
 * Takes a target from joining the stage to being finished. Start reports it to the game manager as
 * created; AnimalDead and ShootToDead later report it as dead, except that a nesting target leaves
 * this to TargetAnimation::Baby_Hit on its last layer. Shooted is the shared guard that keeps a
 * finished target from being counted twice. Shooted and the renderers change at once, while
 * collision shapes are switched by a timer.
 */
#include "Games/TargetPrefab.h"

#include <unordered_map>

#include "Games/Chips.h"
#include "Games/TargetAnimation.h"
#include "Manager/AudioManager.h"
#include "Manager/DataManager.h"
#include "Manager/VibratorManager.h"
#include "Manager/_GameManager.h"
#include "components/Collider.h"
#include "components/Renderer.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(TargetPrefab);

void TargetPrefab::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, Score);
    QV_FIELD(v, FragileCargo);
    QV_FIELD(v, Balloon);
    QV_FIELD(v, SetBaby);
    QV_FIELD(v, AnimationNumber);
    QV_FIELD(v, ScoringRing);
    QV_FIELD(v, Animal);
    QV_FIELD(v, Shooted);
}

void TargetPrefab::Start() {
    // Shooted is one of the visited fields, so it is reset here whatever value it held.
    Shooted = false;
    if (qv::Node* parent = scene()->FindAnywhere("TargetParent")) node()->SetParent(parent, true);
    if (_GameManager::_inst) {
        _GameManager::_inst->TargetList.emplace_back(this);
        _GameManager::_inst->OneTargetCreate();
    }
}

// Stops running tweens first so that they do not work against the tilt. There is no OneTargetDead
// call here, so the ring is not counted out.
void TargetPrefab::ScoringRingToDead() {
    qv::DOKill(node());
    const float y = node()->localEulerAngles().y;
    qv::DOLocalRotate(node(), {80, y, 0}, 0.25f);
    ClearCollision(true);
}

void TargetPrefab::AnimalDead() {
    if (Shooted) return;
    Shooted = true;
    if (_GameManager::_inst) _GameManager::_inst->OneTargetDead();
    // Motion is optional: without a TargetAnimation the target is still counted and heard but does
    // not fall.
    if (auto* motion = node()->GetComponent<TargetAnimation>()) motion->AnimalDead();
    SetAudio();
}

void TargetPrefab::ShootHostage() { AnimalDead(); }

void TargetPrefab::ShootToDead() {
    if (Shooted) return;
    VibratorManager::Vibrator(50);
    qv::Node* self = node();
    if (qv::Node* set = DataManager::_inst ? DataManager::_inst->GetChipsByTargetName(self->name) : nullptr) {
        // The pieces go under the target's own parent, so copying the local position, scale and
        // rotation puts them exactly where the target stands.
        qv::Node* pieces = qv::Instantiate(set, self->parent());
        pieces->localPosition = self->localPosition;
        pieces->localScale = self->localScale;
        pieces->localRotation = self->localRotation;
        if (auto* chips = pieces->GetComponent<Chips>()) {
            chips->TargetMass = self->Find("Mass");
            chips->BeginByCollider(SetBaby);
        } else {
            qv::LogWarning("TargetPrefab: the shatter set for \"" + self->name +
                           "\" has no Chips component; its pieces stay where they are");
        }
    }
    // This sets Shooted to true, so the nesting branch has to clear it afterwards or the next
    // layer would ignore its hit.
    ClearMeshAndCollision(true);
    if (SetBaby) {
        Shooted = false;
        if (auto* motion = self->GetComponent<TargetAnimation>()) motion->Baby_Hit();
    } else {
        Shooted = true;
        if (_GameManager::_inst) _GameManager::_inst->OneTargetDead();
    }
}

// The table is built on the first call. Names must match in full: "Target_22" and "Target_27"
// share a sound, while "Target_6" has no entry and gives nothing.
std::optional<AudioEnum> TargetPrefab::HitSound(const std::string& targetName) {
    static const std::unordered_map<std::string, AudioEnum> table = [] {
        std::unordered_map<std::string, AudioEnum> t;
        auto put = [&t](std::initializer_list<int> numbers, AudioEnum sound) {
            for (int n : numbers) t["Target_" + std::to_string(n)] = sound;
        };
        put({21}, AudioEnum::射中犀牛音效);
        put({22, 27}, AudioEnum::射中熊音效);
        put({23}, AudioEnum::射中兔子音效);
        put({24}, AudioEnum::射中狮子音效);
        put({25}, AudioEnum::射中鹿音效);
        put({26}, AudioEnum::射中老鹰音效);
        put({7, 11, 33, 34, 35, 36, 37, 40, 43}, AudioEnum::射中木板的音效);
        put({4, 5, 9, 10, 29, 30, 31}, AudioEnum::射中水果的音效);
        put({1, 2, 3}, AudioEnum::射中酒瓶的音效);
        put({14, 15, 16, 17, 18, 19, 20}, AudioEnum::射中盘子的音效);
        return t;
    }();
    auto it = table.find(targetName);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

void TargetPrefab::SetAudio() {
    if (auto sound = HitSound(node()->name))
        if (AudioManager::_inst) AudioManager::_inst->CreateAudio(*sound);
}

namespace {
// Every mesh collision shape on the target's active nodes, read when the switch happens.
void SwitchMeshColliders(qv::Node* target, bool on) {
    for (auto* c : target->GetComponentsInChildren<qv::MeshCollider>()) c->SetEnabled(on);
}
} // namespace

// Shooted changes immediately, ahead of the shapes. SetLink ties the timer to this component,
// whose pointer the lambda holds.
void TargetPrefab::ClearCollision(bool clear) {
    Shooted = clear;
    // Off at the next update, back on only after 2 s.
    qv::DelayTimer(clear ? 0.0f : 2.0f, [this, clear] { SwitchMeshColliders(node(), !clear); }).SetLink(this);
}

// Unlike ClearCollision, this brings the shapes back without the 2 s wait, so a nesting target's
// next layer is soon ready for a hit.
void TargetPrefab::ClearMeshAndCollision(bool clear) {
    Shooted = clear;
    for (auto* r : node()->GetComponentsInChildren<qv::MeshRenderer>()) r->SetEnabled(!clear);
    qv::DelayTimer(0, [this, clear] { SwitchMeshColliders(node(), !clear); }).SetLink(this);
}
