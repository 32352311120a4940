#include "tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "context/Engine.h"
#include "core/Log.h"

namespace qv {

// --- tween ---
Tween& Tween::SetLink(const Object* owner) {
    if (owner) {
        owner_ = owner->LifeToken();
        hasOwner_ = true;
    }
    return *this;
}

TweenHandle::TweenHandle(Tween& t) : manager_(TweenManager::Current()), id_(t.Id()) {}
Tween* TweenHandle::get() const { return manager_ && id_ ? manager_->Find(id_) : nullptr; }
void TweenHandle::Kill(bool complete) const {
    if (get()) manager_->KillOne(id_, complete);
}
void TweenHandle::Pause() const {
    if (auto* t = get()) t->paused_ = true;
}
void TweenHandle::Play() const {
    if (auto* t = get()) t->paused_ = false;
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

Tween& TweenManager::Add(float duration, std::function<void()> capture, std::function<void(float)> apply) {
    auto t = std::make_unique<Tween>();
    t->manager_ = this;
    t->id_ = nextId_++;
    t->duration_ = std::max(0.0f, duration);
    t->capture_ = std::move(capture);
    t->apply_ = std::move(apply);
    byId_.emplace(t->id_, t.get());
    pending_.push_back(std::move(t));
    return *pending_.back();
}

Tween& TweenManager::AddField(float duration, float* field, float end) {
    Tween& t = Add(duration, nullptr, nullptr);
    t.field_ = field;
    t.fieldEnd_ = end;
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
    if (manager_ && !killed_) manager_->Retarget(*this, target);
    else target_ = target;
    return *this;
}

void TweenManager::Retarget(Tween& t, const void* target) {
    if (t.target_ == target) return;
    if (t.target_) {
        auto it = byTarget_.find(t.target_);
        if (it != byTarget_.end()) {
            std::erase(it->second, &t);
            if (it->second.empty()) byTarget_.erase(it);
        }
    }
    t.target_ = target;
    if (target) byTarget_[target].push_back(&t);
}

void TweenManager::MarkKilled(Tween& t) {
    if (t.killed_) return;
    Retarget(t, nullptr);
    t.killed_ = true;
    byId_.erase(t.id_);
    ++killed_;
}

// Callbacks of tweens killed outside any walk are let go at once, as if the tween were gone:
// what they hold is released when it was before. Inside a walk one of them may be running.
void TweenManager::Release(const std::vector<Tween*>& killed) {
    if (walking_ > 0) return;
    for (Tween* t : killed) {
        if (!t->killed_) continue;
        t->capture_ = nullptr;
        t->apply_ = nullptr;
        t->onComplete_ = nullptr;
    }
}

void TweenManager::Complete(Tween& t) {
    MarkKilled(t);
    if (t.onComplete_) {
        auto f = std::move(t.onComplete_);
        t.onComplete_ = nullptr;
        f();
    }
}

void TweenManager::FinishKill(Tween& t, bool complete) {
    if (!complete) {
        MarkKilled(t);
        return;
    }
    if (!t.started_) Capture(t.field_, t.fieldStart_, t.capture_);
    t.started_ = true;
    t.Apply(EaseValue(t.ease_, 1));
    Complete(t);
}

void TweenManager::Sweep() {
    if (walking_ > 0 || killed_ == 0) return;
    std::erase_if(active_, [](const std::unique_ptr<Tween>& t) { return t->killed_; });
    std::erase_if(pending_, [](const std::unique_ptr<Tween>& t) { return t->killed_; });
    killed_ = 0;
}

void TweenManager::Advance(float dt) {
    // Tweens made before this phase join it; those made by callbacks during it wait for the next.
    if (active_.empty()) active_.swap(pending_);
    else {
        for (auto& p : pending_) active_.push_back(std::move(p));
        pending_.clear();
    }
    ++walking_;
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = *active_[i];
        if (t.killed_ || t.paused_) continue;
        if (t.hasOwner_ && t.owner_.expired()) {
            MarkKilled(t);
            continue;
        }
        double step = dt;
        if (t.delay_ > 0) {
            t.delay_ -= step;
            if (t.delay_ > kTimeEpsilon) continue;
            step = std::max(0.0, -t.delay_);
            t.delay_ = 0;
        }
        if (!t.started_) {
            t.started_ = true;
            Capture(t.field_, t.fieldStart_, t.capture_);
        }
        if (t.duration_ <= 0) {
            t.Apply(EaseValue(t.ease_, 1));
            Complete(t);
            continue;
        }
        t.elapsed_ += step;
        bool finished = false;
        while (t.elapsed_ >= t.duration_ - kTimeEpsilon) {
            const bool last = t.loops_ >= 0 && t.cycle_ + 1 >= std::max(1, t.loops_);
            if (last) {
                finished = true;
                break;
            }
            t.elapsed_ = std::max(0.0, t.elapsed_ - t.duration_);
            ++t.cycle_;
        }
        const bool backwards = t.loopType_ == LoopType::Yoyo && (t.cycle_ % 2 == 1);
        const float frac = finished ? 1.0f : float(t.elapsed_ / t.duration_);
        const float e = EaseValue(t.ease_, backwards ? 1 - frac : frac);
        t.Apply(e);
        if (finished) Complete(t);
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
    std::sort(now.begin(), now.end(), [](const Tween* a, const Tween* b) { return a->id_ < b->id_; });
    int count = 0;
    ++walking_;
    for (Tween* t : now) {
        if (IsDead(*t) || t->target_ != target) continue;
        ++count;
        FinishKill(*t, complete);
    }
    --walking_;
    Release(now);
    return count;
}

void TweenManager::KillTargets(const std::vector<const void*>& targets) {
    std::vector<Tween*> killed;
    for (const void* target : targets) {
        auto it = byTarget_.find(target);
        if (it == byTarget_.end()) continue;
        const std::vector<Tween*> list = std::move(it->second);
        byTarget_.erase(it);
        for (Tween* t : list) {
            t->target_ = nullptr;
            MarkKilled(*t);
            killed.push_back(t);
        }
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
                t->paused_ = paused;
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
        for (auto& t : *list) t->killed_ = true;
    byId_.clear();
    byTarget_.clear();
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

bool TweenManager::IsDead(const Tween& t) { return t.killed_ || (t.hasOwner_ && t.owner_.expired()); }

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
