// The arrow's side of a hit: what a contact means, and the scoring of rings, plain targets,
// animals and hostage scenes. The flight itself is in Arrow.cpp.
#include <algorithm>
#include <charconv>

#include "Games/Arrow.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/DataManager.h"
#include "Manager/UIManager.h"
#include "Manager/VibratorManager.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

namespace {

constexpr int kTargetLayer = 9; // the only layer whose contacts an arrow considers

// A node name read as a whole decimal integer (ring bands and animal groups are named by score).
std::optional<int> ScoreOfName(const std::string& name) {
    int value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    if (ec != std::errc() || ptr != end || name.empty()) return std::nullopt;
    return value;
}

bool Holds(const std::vector<qv::Ref<qv::Node>>& list, const qv::Node* n) {
    return std::any_of(list.begin(), list.end(), [n](const qv::Ref<qv::Node>& r) { return r.get() == n; });
}

} // namespace

// --- the contact handler -------------------------------------------------------------------

void Arrow::OnCollisionEnter(const qv::Collision& collision) {
    qv::Node* other = collision.otherNode;
    if (!other || collision.otherLayer != kTargetLayer || arrowState != ArrowState::Shoot) return;
    if (other->name == "Air" || other->name == "Plane") {
        RequestShootEnd(false); // a miss: the backstop or the ground
        return;
    }
    TargetPrefab* t = GetTargetPrefabByCollisionGa(other);
    if (!t) {
        qv::LogWarning(
            "Arrow: \"" + other->name +
            "\" is on the target layer but no TargetPrefab sits up to four levels above it; the contact is ignored");
        return;
    }
    if (UIManager::_inst) UIManager::_inst->Flash(this);
    if (t->Shooted) return; // finished targets let the arrow fly on
    if (!Holds(CollisionGaList, other)) CollisionGaList.emplace_back(other);

    const qv::Ref<TargetPrefab> target(t);
    const TargetAnimation* motion = t->node()->GetComponent<TargetAnimation>();
    if (t->ScoringRing) {
        MBTarget = t;
        ForceStop = true;
        FragileCargo = t->FragileCargo;
        AfterContactWait([this] { CheckTarget(); });
    } else if (t->Animal) {
        ForceStop = true;
        AfterContactWait([this, target] {
            if (target) CheckAnimal(target);
        });
    } else if (motion && motion->newType == NewType::人质A) {
        ForceStop = true;
        AfterContactWait([this, target] {
            if (target) CheckHoStage(target);
        });
    } else {
        CheckTarget(); // plain targets score at once and do not stop the arrow here
    }

    // Impact marks. The contact point is on the target's surface; without one, the arrow's position.
    const qv::Vec3 point = collision.contacts.empty() ? node()->position() : collision.contacts.front().point;
    if (DataManager::_inst)
        if (qv::Node* boomTemplate = DataManager::_inst->GetEffectByName("Boom")) {
            qv::Node* boom = qv::Instantiate(boomTemplate);
            boom->SetPosition(point);
            boom->localScale = {1, 1, 1};
            const qv::Ref<qv::Node> ref(boom);
            qv::DelayTimer(1, [ref] {
                if (ref) qv::Destroy(ref.get());
            }).SetLink(boom);
        }
    qv::Node* hit = scene()->CreateNode("Hit");
    hit->SetPosition(point);
    hit->SetParent(other, true);
    hit->localScale = {1, 1, 1};
    // A later contact of the same step may have finished the target off; the arrow still
    // sticks to its node, which exists until the end of the frame.
    if (target) node()->SetParent(target->node(), true);
    PullModelBackTo(hit->position());
}

void Arrow::PullModelBackTo(const qv::Vec3& mark) {
    // The contact comes a step or two after the arrow reached the surface, so its tip is already
    // inside. The whole model (head, shaft and fletching together) goes back along the flight
    // axis, the arrow's own -Y, until the tip is level with the mark; the arrow's node stays.
    qv::Node* model = node()->Find("Prefab");
    if (!model) return;
    const qv::Vec3 back = glm::normalize(node()->up());
    const float depth = glm::dot(node()->position() - mark, -back);
    model->SetPosition(node()->TransformPoint(ModelHome) + back * depth);
}

void Arrow::AfterContactWait(std::function<void()> check) {
    // The wait is a tween of the trail's Z scale, so contacts arriving within 0.1 s of the first
    // are recorded before its check runs; each contact starts its own.
    if (qv::Node* tail = Tail.get()) {
        qv::DOFloat([tail] { return tail->localScale.z; }, [tail](float z) { tail->localScale.z = z; }, 1.1f, 0.1f)
            .SetTarget(tail)
            .SetLink(tail)
            .OnComplete(std::move(check));
    } else {
        qv::DelayTimer(0.1f, std::move(check)).SetLink(node());
    }
}

void Arrow::RequestShootEnd(bool camera) {
    qv::LogDebug(std::string("Arrow: ShootEnd(") + (camera ? "true" : "false") + ") requested; ring " +
                 std::to_string(ScoringRingScore) + ", animal " + std::to_string(AnimalScore) + ", hostage " +
                 std::to_string(ShootToHoStage) + ", targets " + std::to_string(AllScore));
    ShootEnd(camera);
}

// --- which target a shape belongs to -------------------------------------------------------

TargetPrefab* Arrow::GetTargetPrefabByCollisionGa(qv::Node* ga) {
    if (!ga) return nullptr;
    qv::LogDebug("ga.name:" + ga->name);
    // The parent up to the great-great-grandparent; the shape's own node is not searched.
    qv::Node* level = ga->parent();
    for (int i = 0; i < 4 && level; ++i, level = level->parent())
        if (auto* t = level->GetComponent<TargetPrefab>()) return t;
    return nullptr;
}

// --- the scoring checks --------------------------------------------------------------------

void Arrow::CheckTarget() {
    for (size_t i = 0; i < CollisionGaList.size(); ++i) {
        qv::Node* g = CollisionGaList[i].get();
        TargetPrefab* t = g ? GetTargetPrefabByCollisionGa(g) : nullptr;
        if (!t) continue;
        if (t->ScoringRing) {
            ScoringRing = true;
            if (auto score = ScoreOfName(g->name)) ScoringRingScore = std::max(ScoringRingScore, *score);
            else qv::LogWarning("Arrow: the ring band \"" + g->name + "\" is not named by a score; it scores nothing");
        } else if (!Holds(TargetPrefabList, t->node())) {
            TargetPrefabList.emplace_back(t->node());
        }
    }
    if (ScoringRing) {
        RequestShootEnd(true); // a shot that touched a ring scores the ring only
        return;
    }
    for (const qv::Ref<qv::Node>& entry : TargetPrefabList) {
        qv::Node* n = entry.get();
        if (!n || Holds(UsedTargetPrefabList, n)) continue;
        UsedTargetPrefabList.emplace_back(n);
        if (auto* p = n->GetComponent<TargetPrefab>()) AllScore += p->Score;
    }
    // Copied: a reaction may end the shot, and nothing here may see the list change under it.
    const std::vector<qv::Ref<qv::Node>> hitTargets = TargetPrefabList;
    for (const qv::Ref<qv::Node>& entry : hitTargets) {
        TargetPrefab* p = entry ? entry->GetComponent<TargetPrefab>() : nullptr;
        if (!p) continue;
        const qv::Ref<TargetPrefab> alive(p);
        if (p->Balloon) {
            p->ShootToDead(); // it pops; the arrow flies on
        } else if (p->FragileCargo) {
            p->ShootToDead();
            RequestShootEnd(false); // the arrow vanishes with the shattered object
        } else {
            RequestShootEnd(true); // the arrow sticks
        }
        if (alive) alive->SetAudio();
    }
}

void Arrow::CheckAnimal(TargetPrefab* targetPrefab) {
    if (!targetPrefab) return;
    const qv::Node* root = targetPrefab->node();
    int a = 0;
    for (const qv::Ref<qv::Node>& entry : CollisionGaList) {
        const qv::Node* g = entry.get();
        if (!g || !g->parent()) continue;
        const qv::Node* grand = g->parent()->parent();
        const qv::Node* greatGrand = grand ? grand->parent() : nullptr;
        if (grand != root && greatGrand != root) continue;
        // Parts outside the numbered groups score nothing.
        if (auto score = ScoreOfName(g->parent()->name)) a = std::max(a, *score);
    }
    AnimalScore = a;
    if (a > 0) targetPrefab->AnimalDead();
    VibratorManager::Vibrator(50);
    RequestShootEnd(true);
}

void Arrow::CheckHoStage(TargetPrefab* targetPrefab) {
    if (!targetPrefab) return;
    ShootToHoStage = 0;
    auto touched = [this](const char* name) {
        return std::any_of(CollisionGaList.begin(), CollisionGaList.end(),
                           [name](const qv::Ref<qv::Node>& r) { return r && r->name == name; });
    };
    if (touched("Hostage")) ShootToHoStage = 2;
    else if (touched("Cateran")) ShootToHoStage = 1;
    targetPrefab->node()->localPosition.y += 0.1f;
    targetPrefab->ShootHostage();
    AllScore += targetPrefab->Score;
    RequestShootEnd(true);
}
