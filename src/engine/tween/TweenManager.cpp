#include "tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "context/Engine.h"
#include "core/Log.h"
#include "scene/Scene.h"

namespace qv {

// --- tween ---
struct Tween::Extras {
    TweenManager* manager = nullptr;
    uint64_t id = 0;
    const void* target = nullptr;
    std::weak_ptr<char> owner;
    bool hasOwner = false;
    // The key the scene kills the owner's tweens by, when it is this manager's scene's node or
    // component; null otherwise.
    const void* ownerKey = nullptr;
    const void* ownerIndexed = nullptr; // the key it is listed under in byOwner_, if any
    double delay = 0;
    int loops = 1, cycle = 0;
    LoopType loopType = LoopType::Restart;
    std::function<void()> capture;    // reads the start value
    std::function<void(float)> apply; // sets the value for an eased fraction
    std::function<void()> onComplete;
};

namespace {
constexpr size_t kBlockTweens = 256;
constexpr size_t kBlockBytes = 64 * 1024;
} // namespace

// A block is aligned to its own size, so a tween finds its extras from its own address.
struct alignas(kBlockBytes) TweenManager::Block {
    Tween tweens[kBlockTweens];
    Tween::Extras extras[kBlockTweens];
};
static_assert(sizeof(Tween) == 32);

Tween::Extras& Tween::X() const {
    auto* b = reinterpret_cast<TweenManager::Block*>(reinterpret_cast<uintptr_t>(this) & ~uintptr_t(kBlockBytes - 1));
    return b->extras[this - b->tweens];
}

namespace {
void SetFlag(uint8_t& flags, uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }
} // namespace

Tween& Tween::SetDelay(float seconds) {
    X().delay = seconds;
    SetFlag(flags_, kDelayed, seconds > 0);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    Extras& x = X();
    x.loops = loops;
    x.loopType = type;
    backwards_ = type == LoopType::Yoyo && x.cycle % 2 == 1;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> f) {
    X().onComplete = std::move(f);
    return *this;
}

uint64_t Tween::Id() const { return X().id; }
const void* Tween::Target() const { return X().target; }

Tween& Tween::SetLink(const Object* owner) {
    if (owner) X().manager->Relink(*this, owner);
    return *this;
}

TweenHandle::TweenHandle(Tween& t) : manager_(TweenManager::Current()), id_(t.Id()) {}
Tween* TweenHandle::get() const { return manager_ && id_ ? manager_->Find(id_) : nullptr; }
void TweenHandle::Kill(bool complete) const {
    if (get()) manager_->KillOne(id_, complete);
}
void TweenHandle::Pause() const {
    if (auto* t = get()) t->flags_ |= Tween::kPaused;
}
void TweenHandle::Play() const {
    if (auto* t = get()) t->flags_ &= uint8_t(~Tween::kPaused);
}

// --- manager ---
namespace {
// The current engine's live managers in creation order; scenes (and so managers) may end in any
// order.
std::vector<TweenManager*>& LiveManagers() { return Engine::Current().tweenManagers; }
// Within this much of its end a wait or a cycle counts as done, so that durations that are a
// whole number of frames end on that frame despite float rounding of the frame time.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

TweenManager::TweenManager() : registered_(&Engine::Current()) { registered_->tweenManagers.push_back(this); }
TweenManager::TweenManager(Detached) {}
TweenManager::~TweenManager() {
    if (registered_) std::erase(registered_->tweenManagers, this);
}
TweenManager* TweenManager::Current() { return LiveManagers().empty() ? nullptr : LiveManagers().back(); }

Tween& TweenManager::NewTween() {
    static_assert(sizeof(Block) == kBlockBytes);
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<Block>());
        Block& b = *blocks_.back();
        // Handed out from the front, so that tweens made one after another sit in order.
        for (size_t i = kBlockTweens; i-- > 0;) free_.push_back(&b.tweens[i]);
    }
    Tween& t = *free_.back();
    free_.pop_back();
    return t;
}

Tween& TweenManager::Add(float duration, std::function<void()> capture, std::function<void(float)> apply) {
    Tween& t = NewTween();
    Tween::Extras& x = t.X();
    x.manager = this;
    x.id = nextId_++;
    t.duration_ = std::max(0.0f, duration);
    x.capture = std::move(capture);
    x.apply = std::move(apply);
    byId_.emplace(x.id, &t);
    pending_.push_back(&t);
    return t;
}

Tween& TweenManager::AddField(float duration, float* field, float end) {
    Tween& t = Add(duration, nullptr, nullptr);
    t.field_ = field;
    t.fieldEnd_ = end;
    t.flags_ |= Tween::kField;
    return t;
}

namespace {
// Captures and applies a tween's value: its own field, or its callbacks.
void Capture(float* field, float& start, const std::function<void()>& capture) {
    if (field) start = *field;
    else if (capture) capture();
}
} // namespace

Tween& Tween::SetTarget(const void* target) {
    if (!(flags_ & kKilled)) X().manager->Retarget(*this, target);
    else X().target = target;
    return *this;
}

namespace {
void Unlist(std::unordered_map<const void*, std::vector<Tween*>>& index, const void* key, Tween* t) {
    auto it = index.find(key);
    if (it == index.end()) return;
    std::erase(it->second, t);
    if (it->second.empty()) index.erase(it);
}
} // namespace

void TweenManager::Retarget(Tween& t, const void* target) {
    Tween::Extras& x = t.X();
    if (x.target == target) return;
    if (x.target) Unlist(byTarget_, x.target, &t);
    x.target = target;
    if (target) byTarget_[target].push_back(&t);
    UpdateOwner(t);
}

// The scene kills the tweens of each node and component it removes before their life ends, by
// the node's or the component's address: a tween of this scene is reached by its owner's address
// as its target or through byOwner_, never sees its owner gone, and the advance need not ask.
void TweenManager::Relink(Tween& t, const Object* owner) {
    Tween::Extras& x = t.X();
    x.owner = owner->LifeToken();
    x.hasOwner = true;
    x.ownerKey = nullptr;
    const Scene* scene = nullptr;
    const void* key = nullptr;
    if (auto* n = dynamic_cast<const Node*>(owner)) {
        scene = n->scene();
        key = n;
    } else if (auto* c = dynamic_cast<const Component*>(owner)) {
        scene = c->scene();
        key = c;
    }
    if (scene && &const_cast<Scene*>(scene)->Tweens() == this) x.ownerKey = key;
    UpdateOwner(t);
}

void TweenManager::UpdateOwner(Tween& t) {
    Tween::Extras& x = t.X();
    const bool listed = x.ownerKey && x.ownerKey != x.target && !(t.flags_ & Tween::kKilled);
    const void* key = listed ? x.ownerKey : nullptr;
    if (key != x.ownerIndexed) {
        if (x.ownerIndexed) Unlist(byOwner_, x.ownerIndexed, &t);
        if (key) byOwner_[key].push_back(&t);
        x.ownerIndexed = key;
    }
    SetFlag(t.flags_, Tween::kCheckOwner, x.hasOwner && !x.ownerKey);
}

void TweenManager::MarkKilled(Tween& t) {
    if (t.flags_ & Tween::kKilled) return;
    t.flags_ |= Tween::kKilled;
    Retarget(t, nullptr);
    UpdateOwner(t);
    byId_.erase(t.X().id);
    ++killed_;
}

// Callbacks of tweens killed outside any walk are let go at once, as if the tween were gone:
// what they hold is released when it was before. Inside a walk one of them may be running.
void TweenManager::Release(const std::vector<Tween*>& killed) {
    if (walking_ > 0) return;
    for (Tween* t : killed) {
        if (!(t->flags_ & Tween::kKilled)) continue;
        t->X().capture = nullptr;
        t->X().apply = nullptr;
        t->X().onComplete = nullptr;
    }
}

void TweenManager::Complete(Tween& t) {
    MarkKilled(t);
    if (t.X().onComplete) {
        auto f = std::move(t.X().onComplete);
        t.X().onComplete = nullptr;
        f();
    }
}

void TweenManager::FinishKill(Tween& t, bool complete) {
    if (!complete) {
        MarkKilled(t);
        return;
    }
    if (!(t.flags_ & Tween::kStarted)) Capture(t.field_, t.fieldStart_, t.X().capture);
    t.flags_ |= Tween::kStarted;
    Apply(t, EaseValue(t.ease_, 1));
    Complete(t);
}

void TweenManager::Sweep() {
    if (walking_ > 0 || killed_ == 0) return;
    const auto dead = [](const Tween* t) { return (t->flags_ & Tween::kKilled) != 0; };
    std::vector<Tween*> gone;
    for (auto* list : {&active_, &pending_}) {
        for (Tween* t : *list)
            if (dead(t)) gone.push_back(t);
        std::erase_if(*list, dead);
    }
    killed_ = 0;
    // A freed slot holds nothing of its old tween, as a freed tween would not.
    for (Tween* t : gone) {
        t->X() = Tween::Extras{};
        *t = Tween{};
        free_.push_back(t);
    }
}

void TweenManager::Apply(Tween& t, float e) {
    if (t.field_) *t.field_ = t.fieldStart_ + (t.fieldEnd_ - t.fieldStart_) * e;
    else if (auto& apply = t.X().apply) apply(e);
}

// Everything an advance can meet: delays, the first step, loops, completion, owners to check.
void TweenManager::Step(Tween& t, double step) {
    if (t.flags_ & (Tween::kKilled | Tween::kPaused)) return;
    Tween::Extras& x = t.X();
    if ((t.flags_ & Tween::kCheckOwner) && x.owner.expired()) {
        MarkKilled(t);
        return;
    }
    if (t.flags_ & Tween::kDelayed) {
        x.delay -= step;
        if (x.delay > kTimeEpsilon) return;
        step = std::max(0.0, -x.delay);
        x.delay = 0;
        t.flags_ &= uint8_t(~Tween::kDelayed);
    }
    if (!(t.flags_ & Tween::kStarted)) {
        t.flags_ |= Tween::kStarted;
        Capture(t.field_, t.fieldStart_, x.capture);
    }
    if (t.duration_ <= 0) {
        Apply(t, EaseValue(t.ease_, 1));
        Complete(t);
        return;
    }
    t.elapsed_ += step;
    bool finished = false;
    while (t.elapsed_ >= t.duration_ - kTimeEpsilon) {
        const bool last = x.loops >= 0 && x.cycle + 1 >= std::max(1, x.loops);
        if (last) {
            finished = true;
            break;
        }
        t.elapsed_ = std::max(0.0, t.elapsed_ - t.duration_);
        ++x.cycle;
    }
    t.backwards_ = x.loopType == LoopType::Yoyo && (x.cycle % 2 == 1);
    const float frac = finished ? 1.0f : float(t.elapsed_ / t.duration_);
    Apply(t, EaseValue(t.ease_, t.backwards_ ? 1 - frac : frac));
    if (finished) Complete(t);
}

void TweenManager::Advance(float dt) {
    // Tweens made before this phase join it; those made by callbacks during it wait for the next.
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    ++walking_;
    const double step = dt;
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = *active_[i];
        // The commonest case, a running field tween in the middle of a cycle, in place; the
        // rest as Step has it. Both compute the same values the same way, the fraction here
        // already in [0, 1]. (A started tween that is not killed has a duration: with none it
        // completed when it started.)
        if (t.flags_ == (Tween::kStarted | Tween::kField)) {
            const double elapsed = t.elapsed_ + step;
            if (elapsed < t.duration_ - kTimeEpsilon && elapsed >= 0) {
                t.elapsed_ = elapsed;
                const float frac = float(elapsed / t.duration_);
                const float e = EaseValueInRange(t.ease_, t.backwards_ ? 1 - frac : frac);
                *t.field_ = t.fieldStart_ + (t.fieldEnd_ - t.fieldStart_) * e;
                continue;
            }
        }
        Step(t, step);
    }
    --walking_;
    Sweep();
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    // Only the tweens that exist now, oldest first: one that a completion starts here belongs to
    // the next phase.
    std::vector<Tween*> now = it->second;
    std::sort(now.begin(), now.end(), [](const Tween* a, const Tween* b) { return a->X().id < b->X().id; });
    int count = 0;
    ++walking_;
    for (Tween* t : now) {
        if (IsDead(*t) || t->X().target != target) continue;
        ++count;
        FinishKill(*t, complete);
    }
    --walking_;
    Release(now);
    return count;
}

void TweenManager::KillTargets(const std::vector<const void*>& targets) {
    std::vector<Tween*> killed;
    // A key's whole list leaves its index at once instead of being unlisted tween by tween.
    auto takeAll = [&](std::unordered_map<const void*, std::vector<Tween*>>& index, const void* key,
                       const void* Tween::Extras::*listedUnder) {
        auto it = index.find(key);
        if (it == index.end()) return;
        const std::vector<Tween*> list = std::move(it->second);
        index.erase(it);
        for (Tween* t : list) {
            t->X().*listedUnder = nullptr;
            MarkKilled(*t);
            killed.push_back(t);
        }
    };
    for (const void* target : targets) {
        takeAll(byTarget_, target, &Tween::Extras::target);
        takeAll(byOwner_, target, &Tween::Extras::ownerIndexed); // the tweens it owns with another target
    }
    Release(killed);
}

void TweenManager::KillOne(uint64_t id, bool complete) {
    Tween* t = Find(id);
    if (!t) return;
    ++walking_;
    FinishKill(*t, complete);
    --walking_;
    Release({t});
}

int TweenManager::SetPaused(const void* target, bool paused) {
    int count = 0;
    if (auto it = byTarget_.find(target); target && it != byTarget_.end())
        for (Tween* t : it->second)
            if (!IsDead(*t)) {
                SetFlag(t->flags_, Tween::kPaused, paused);
                ++count;
            }
    return count;
}

int TweenManager::Pause(const void* target) { return SetPaused(target, true); }
int TweenManager::Play(const void* target) { return SetPaused(target, false); }

bool TweenManager::IsTweening(const void* target) const {
    if (auto it = byTarget_.find(target); target && it != byTarget_.end())
        for (const Tween* t : it->second)
            if (!IsDead(*t)) return true;
    return false;
}

void TweenManager::KillAll() {
    for (auto* list : {&active_, &pending_})
        for (Tween* t : *list) t->flags_ |= Tween::kKilled;
    byId_.clear();
    byTarget_.clear();
    byOwner_.clear();
    killed_ = active_.size() + pending_.size();
    Sweep();
}

Tween* TweenManager::Find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() || IsDead(*it->second) ? nullptr : it->second;
}

size_t TweenManager::Count() const {
    size_t n = 0;
    for (auto& [id, t] : byId_)
        if (!IsDead(*t)) ++n;
    return n;
}

bool TweenManager::IsDead(const Tween& t) {
    return (t.flags_ & Tween::kKilled) || ((t.flags_ & Tween::kCheckOwner) && t.X().owner.expired());
}

// A tween made with no scene would silently never run: it goes to a manager nobody advances,
// and the mistake is logged.
TweenManager& TweenManager::Fallback() {
    static TweenManager spare{Detached{}};
    return spare;
}

TweenManager& TweenManager::ForNewTween() {
    TweenManager* m = Current();
    if (!m) {
        LogError("tween created with no scene: it will never run");
        return Fallback();
    }
    return *m;
}

// --- value tweens and timers ---
namespace {
TweenManager& M() { return TweenManager::ForNewTween(); }
} // namespace

Tween& DOFloat(std::function<float()> get, std::function<void(float)> set, float end, float d) {
    auto start = std::make_shared<float>();
    return M().Add(
        d, [get, start] { *start = get(); }, [set, start, end](float e) { set(*start + (end - *start) * e); });
}

Tween& DOVector(std::function<Vec4()> get, std::function<void(Vec4)> set, const Vec4& end, float d) {
    auto start = std::make_shared<Vec4>();
    return M().Add(
        d, [get, start] { *start = get(); }, [set, start, end](float e) { set(*start + (end - *start) * e); });
}

Tween& DOColor(std::function<Color()> get, std::function<void(Color)> set, const Color& end, float d) {
    auto start = std::make_shared<Vec4>();
    return M().Add(
        d, [get, start] { *start = get().ToVec4(); },
        [set, start, end](float e) { set(Color::FromVec4(*start + (end.ToVec4() - *start) * e)); });
}

Tween& DOFade(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float d) {
    auto start = std::make_shared<float>();
    return M().Add(
        d, [get, start] { *start = get().a; },
        [get, set, start, endAlpha](float e) {
            Color c = get();
            c.a = *start + (endAlpha - *start) * e;
            set(c);
        });
}

Tween& DelayTimer(float seconds, std::function<void()> callback) {
    Tween& t = M().Add(seconds, nullptr, nullptr);
    t.SetEase(Ease::Linear).OnComplete(std::move(callback));
    return t;
}

// With no scene there are no tweens to reach: nothing to do, nothing to report.
int DOKill(const void* target, bool complete) {
    auto* m = TweenManager::Current();
    return m ? m->Kill(target, complete) : 0;
}
int DOPause(const void* target) {
    auto* m = TweenManager::Current();
    return m ? m->Pause(target) : 0;
}
int DOPlay(const void* target) {
    auto* m = TweenManager::Current();
    return m ? m->Play(target) : 0;
}

} // namespace qv
