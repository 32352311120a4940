/*
 * Computes the ease curves, runs tweens through their manager and builds the common kinds of
 * tween. A new tween waits in the pending list until the next Advance moves it to the active list,
 * where it waits out its delay, captures its start value, applies eased values and completes.
 * Callbacks may create or kill tweens in the middle of a walk, so killing only sets a flag, and
 * Sweep frees flagged tweens once no walk is running. Handles keep an id rather than a pointer, so
 * a tween that has gone is simply not found.
 */
#include "tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "scene/Node.h"

namespace qv {

// --- eases ---
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of the same steepness, joined where each reaches 1. Since d * d equals n, the
// first gives n / (d * d) = 1 at t = 1 / d; the next dips to 0.75 at 1.5 / d and is back at 1 by 2
// / d, and the later dips to 0.9375 and 0.984375 are shallower still.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float EaseValue(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The back curves leave [0, 1] on purpose: c1 sets how far they overshoot, and c2 enlarges it
    // for the in-out form, where each half is drawn at half size.
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The in-out forms join two half-size curves at t = 0.5. At t = 0.75 the second half gives 1 -
    // 0.5 * 0.5 / 2 = 0.875, the mirror of 0.125 at t = 0.25.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    // The power alone would give 2^-10, about 0.001, at t = 0, so the exact end is returned by
    // hand; OutExpo does the same at t = 1.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        if (t == 0 || t == 1) return t;
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic:
        // The sine term does not vanish at t = 0, so both ends are returned exactly rather than
        // computed.
        if (t == 0 || t == 1) return t;
        return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
        if (t == 0 || t == 1) return t;
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
        if (t == 0 || t == 1) return t;
        const float c5 = (2 * kPi) / 4.5f;
        return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                        : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    }
    // OutBounce played backwards and upside down; the in-out form uses this for its first half and
    // the plain bounce for its second.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Each named ease has returned by now; a value outside the enum falls back to linear.
    return t;
}

// --- tween ---
Tween& Tween::SetLink(const Object* owner) {
    // A null owner leaves the tween as it was. hasOwner_ separates a tween that never had a link
    // from one whose owner has gone, and owner_ is consulted only when it is set.
    if (owner) {
        owner_ = owner->LifeToken();
        hasOwner_ = true;
    }
    return *this;
}

// Looks up the tween by id on each use, so a handle kept after its tween ended finds nothing and
// its calls do nothing. With no live manager, or with id 0, the handle is empty from the start.
TweenHandle::TweenHandle(Tween& t) : manager_(TweenManager::Current()), id_(t.Id()) {}
Tween* TweenHandle::get() const { return manager_ && id_ ? manager_->Find(id_) : nullptr; }
void TweenHandle::Kill(bool complete) const { if (get()) manager_->KillOne(id_, complete); }
void TweenHandle::Pause() const { if (auto* t = get()) t->paused_ = true; }
void TweenHandle::Play() const { if (auto* t = get()) t->paused_ = false; }

// --- manager ---
namespace {
// Live managers in creation order; scenes (and so managers) may end in any order.
std::vector<TweenManager*>& LiveManagers() {
    // Local to the function so that it is built on first use, whichever manager is created first.
    static std::vector<TweenManager*> live;
    return live;
}
// Within this much of its end a wait or a cycle counts as done, so that durations that are a
// whole number of frames end on that frame despite float rounding of the frame time.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

TweenManager::TweenManager() : registered_(true) { LiveManagers().push_back(this); }
// Stays out of the live list, so Current never returns it.
TweenManager::TweenManager(Detached) {}
TweenManager::~TweenManager() {
    if (registered_) std::erase(LiveManagers(), this);
}
// The newest manager still alive. When it ends, the one created before it among those left becomes
// current again.
TweenManager* TweenManager::Current() { return LiveManagers().empty() ? nullptr : LiveManagers().back(); }

// The tween goes to the pending list and nothing runs yet, so the caller can still chain ease,
// delay, target or link before the first step. The returned reference survives growth of the list,
// because the list holds pointers, but it ends when the tween is swept. A negative duration
// becomes 0.
Tween& TweenManager::Add(float duration, std::function<void()> capture, std::function<void(float)> apply) {
    auto t = std::make_unique<Tween>();
    t->id_ = nextId_++;
    t->duration_ = std::max(0.0f, duration);
    t->capture_ = std::move(capture);
    t->apply_ = std::move(apply);
    pending_.push_back(std::move(t));
    return *pending_.back();
}

void TweenManager::Complete(Tween& t) {
    // Flagged before the callback runs, so a callback that kills the same target with complete set
    // skips this tween instead of completing it again.
    t.killed_ = true;
    if (t.onComplete_) {
        // Moved out first, so the callback can run only once and does not execute from inside the
        // tween's own field.
        auto f = std::move(t.onComplete_);
        t.onComplete_ = nullptr;
        f();
    }
}

// A plain kill leaves the value where it is and drops the completion callback. A completing kill
// jumps to the end value and then runs the callback.
void TweenManager::FinishKill(Tween& t, bool complete) {
    if (!complete) {
        t.killed_ = true;
        return;
    }
    // A tween killed while pending or delayed has not read its start value yet, and apply_ blends
    // from it.
    if (!t.started_ && t.capture_) t.capture_();
    t.started_ = true;
    if (t.apply_) t.apply_(EaseValue(t.ease_, 1));
    Complete(t);
}

void TweenManager::Sweep() {
    // A walk holds indices and references into these lists, and erasing would break them. The
    // outermost walk sweeps after lowering the count to 0.
    if (walking_ > 0) return;
    std::erase_if(active_, [](const std::unique_ptr<Tween>& t) { return t->killed_; });
    std::erase_if(pending_, [](const std::unique_ptr<Tween>& t) { return t->killed_; });
}

void TweenManager::Advance(float dt) {
    // Tweens made before this phase join it; those made by callbacks during it wait for the next.
    if (active_.empty()) active_.swap(pending_);
    else {
        for (auto& p : pending_) active_.push_back(std::move(p));
        pending_.clear();
    }
    ++walking_;
    // Callbacks add only to pending_ and sweeping is held off, so active_ keeps its size and order
    // during the loop.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = *active_[i];
        if (t.killed_ || t.paused_) continue;
        // Checked before any closure runs, since the closures may point into the owner that has
        // gone.
        if (t.hasOwner_ && t.owner_.expired()) { t.killed_ = true; continue; }
        double step = dt;
        // Time left over from the delay goes into the tween: with 0.01 s of delay left and a step
        // of 0.02 s, the tween starts 0.01 s in. The max covers a delay that ends up to
        // kTimeEpsilon early, where the leftover would be negative.
        if (t.delay_ > 0) {
            t.delay_ -= step;
            if (t.delay_ > kTimeEpsilon) continue;
            step = std::max(0.0, -t.delay_);
            t.delay_ = 0;
        }
        // The start value is read here, after the delay, so a delayed tween starts from wherever
        // an earlier one left the value.
        if (!t.started_) {
            t.started_ = true;
            if (t.capture_) t.capture_();
        }
        // Handled apart because the fraction below divides by the duration. Such a tween ends in
        // its first step, whatever its loop count.
        if (t.duration_ <= 0) {
            if (t.apply_) t.apply_(EaseValue(t.ease_, 1));
            Complete(t);
            continue;
        }
        t.elapsed_ += step;
        bool finished = false;
        // One long step can cover several cycles. With duration 1, 3 loops and elapsed 2.3, two
        // passes leave elapsed at 0.3 in the third cycle.
        while (t.elapsed_ >= t.duration_ - kTimeEpsilon) {
            // A negative loop count has no last cycle; 0 counts as 1.
            const bool last = t.loops_ >= 0 && t.cycle_ + 1 >= std::max(1, t.loops_);
            if (last) { finished = true; break; }
            // A cycle may be counted up to kTimeEpsilon early, which would make the remainder
            // slightly negative.
            t.elapsed_ = std::max(0.0, t.elapsed_ - t.duration_);
            ++t.cycle_;
        }
        // Odd cycles of a yoyo run from end to start, so one with 2 loops finishes back at its
        // start value. The fraction is mirrored before easing, so the way back retraces the same
        // curve.
        const bool backwards = t.loopType_ == LoopType::Yoyo && (t.cycle_ % 2 == 1);
        const float frac = finished ? 1.0f : float(t.elapsed_ / t.duration_);
        const float e = EaseValue(t.ease_, backwards ? 1 - frac : frac);
        if (t.apply_) t.apply_(e);
        if (finished) Complete(t);
    }
    --walking_;
    Sweep();
}

// Counts the live tweens of the target that it ends, pending ones included. Null returns early, as
// it would otherwise match tweens whose target is null.
int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // Keeps a Sweep called from a completion callback from freeing tweens while the loops below
    // still use them.
    ++walking_;
    // Only the tweens that exist now: one that a completion starts here belongs to the next phase.
    const size_t nActive = active_.size(), nPending = pending_.size();
    auto killIn = [&](std::vector<std::unique_ptr<Tween>>& list, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // Fetched by index on each pass: a completion can add to pending_ and move its
            // storage, but the tween itself stays in place.
            Tween& t = *list[i];
            if (IsDead(t) || t.target_ != target) continue;
            ++count;
            FinishKill(t, complete);
        }
    };
    killIn(active_, nActive);
    killIn(pending_, nPending);
    --walking_;
    Sweep();
    return count;
}

// Ends the tweens of many targets in one pass over the lists, with no end values and no callbacks.
// The list is taken by value because it is sorted here for the binary search.
void TweenManager::KillTargets(std::vector<const void*> targets) {
    if ((active_.empty() && pending_.empty()) || targets.empty()) return;
    std::sort(targets.begin(), targets.end());
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list)
            if (t->target_ && std::binary_search(targets.begin(), targets.end(), t->target_)) t->killed_ = true;
    Sweep();
}

void TweenManager::KillOne(uint64_t id, bool complete) {
    Tween* t = Find(id);
    if (!t) return;
    // apply_ and the completion may kill tweens themselves; the raised count keeps t in memory
    // until FinishKill returns.
    ++walking_;
    FinishKill(*t, complete);
    --walking_;
    Sweep();
}

// Pausing stops the delay as well as the running time, since Advance skips the whole tween.
// Pending tweens are included, so one can be paused before its first step.
int TweenManager::Pause(const void* target) {
    int count = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list)
            if (target && t->target_ == target && !IsDead(*t)) { t->paused_ = true; ++count; }
    return count;
}

int TweenManager::Play(const void* target) {
    int count = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list)
            if (target && t->target_ == target && !IsDead(*t)) { t->paused_ = false; ++count; }
    return count;
}

// True for paused, delayed and pending tweens too, not just those moving now.
bool TweenManager::IsTweening(const void* target) const {
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list)
            if (t->target_ == target && !IsDead(*t)) return true;
    return false;
}

// Ends every tween in place without completions. When called from a callback, the flags take
// effect at once and the memory is freed after the walk.
void TweenManager::KillAll() {
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list) t->killed_ = true;
    Sweep();
}

Tween* TweenManager::Find(uint64_t id) const {
    // Ids come from a counter and are not shared within a manager, so the first match settles the
    // answer, even when that tween is dead but not yet swept.
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list)
            if (t->id_ == id) return IsDead(*t) ? nullptr : t.get();
    return nullptr;
}

size_t TweenManager::Count() const {
    size_t n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list)
            if (!IsDead(*t)) ++n;
    return n;
}

// A tween whose owner has gone counts as dead at once, though its killed_ flag is set only when
// Advance reaches it. The queries use this test so that they don't report such tweens in between.
bool TweenManager::IsDead(const Tween& t) { return t.killed_ || (t.hasOwner_ && t.owner_.expired()); }

// A tween made with no scene would silently never run: it goes to a manager nobody advances,
// and the mistake is logged.
TweenManager& TweenManager::Fallback() {
    static TweenManager spare{Detached{}};
    return spare;
}

// --- builders ---
namespace {
TweenManager& M() {
    TweenManager* m = TweenManager::Current();
    if (!m) {
        LogError("tween created with no scene: it will never run");
        return TweenManager::Fallback();
    }
    return *m;
}

template <class Get, class Set>
Tween& VecTween(Node* n, Get get, Set set, Vec3 end, float duration) {
    // Filled when the tween first runs and shared by both closures. For a start of 2 and an end of
    // 10, e = 0.25 sets 4.
    auto start = std::make_shared<Vec3>();
    Tween& t = M().Add(
        duration, [n, start, get] { *start = get(n); },
        [n, start, set, end](float e) { set(n, *start + (end - *start) * e); });
    return t.SetTarget(n).SetLink(n);
}

// Axis tweens keep the other axes at their live values.
template <class Get, class Set>
Tween& AxisTween(Node* n, Get get, Set set, int axis, float end, float duration) {
    auto start = std::make_shared<float>();
    Tween& t = M().Add(
        duration, [n, start, get, axis] { *start = get(n)[axis]; },
        [n, start, get, set, end, axis](float e) {
            Vec3 v = get(n);
            v[axis] = *start + (end - *start) * e;
            set(n, v);
        });
    return t.SetTarget(n).SetLink(n);
}

Vec3 GetWorld(Node* n) { return n->position(); }
void SetWorld(Node* n, Vec3 v) { n->SetPosition(v); }
Vec3 GetLocal(Node* n) { return n->localPosition; }
void SetLocal(Node* n, Vec3 v) { n->localPosition = v; }

Tween& RotTween(Node* n, const Vec3& endEuler, float duration, RotateMode mode, bool local) {
    // Kept apart from the quaternion path below because a quaternion cannot tell a full turn from
    // no turn; blending the angles can.
    if (mode == RotateMode::FastBeyond360) {
        auto start = std::make_shared<Vec3>();
        Tween& t = M().Add(
            duration, [n, start, local] { *start = local ? n->localEulerAngles() : n->eulerAngles(); },
            [n, start, endEuler, local](float e) {
                Quat q = EulerToQuat(*start + (endEuler - *start) * e);
                if (local) n->localRotation = q;
                else n->SetRotation(q);
            });
        return t.SetTarget(n).SetLink(n);
    }
    auto start = std::make_shared<Quat>();
    const Quat end = EulerToQuat(endEuler);
    Tween& t = M().Add(
        duration, [n, start, local] { *start = local ? n->localRotation : n->rotation(); },
        [n, start, end, local](float e) {
            Quat q = glm::slerp(*start, end, e);
            if (local) n->localRotation = q;
            else n->SetRotation(q);
        });
    return t.SetTarget(n).SetLink(n);
}

float HopOffset(float t, float power, int hops) {
    if (hops <= 0) return 0;
    float u = t * float(hops);
    float local = u - std::floor(u);
    // Keeps the offset at 0 once the eased fraction reaches or passes 1, so an overshooting ease
    // adds no extra hop.
    if (t >= 1) local = 1;
    if (local < 0.5f) return power * EaseValue(Ease::OutQuad, local * 2);
    return power * (1 - EaseValue(Ease::InQuad, (local - 0.5f) * 2));
}

template <class Get, class Set>
Tween& JumpTween(Node* n, Get get, Set set, Vec3 end, float power, int hops, float duration) {
    auto start = std::make_shared<Vec3>();
    Tween& t = M().Add(
        duration, [n, start, get] { *start = get(n); },
        [n, start, set, end, power, hops](float e) {
            Vec3 v = *start + (end - *start) * e;
            v.y += HopOffset(e, power, hops);
            set(n, v);
        });
    return t.SetTarget(n).SetLink(n);
}
} // namespace

Tween& DOMove(Node* n, const Vec3& end, float d) { return VecTween(n, GetWorld, SetWorld, end, d); }
Tween& DOMoveX(Node* n, float end, float d) { return AxisTween(n, GetWorld, SetWorld, 0, end, d); }
Tween& DOMoveY(Node* n, float end, float d) { return AxisTween(n, GetWorld, SetWorld, 1, end, d); }
Tween& DOMoveZ(Node* n, float end, float d) { return AxisTween(n, GetWorld, SetWorld, 2, end, d); }
Tween& DOLocalMove(Node* n, const Vec3& end, float d) { return VecTween(n, GetLocal, SetLocal, end, d); }
Tween& DOLocalMoveX(Node* n, float end, float d) { return AxisTween(n, GetLocal, SetLocal, 0, end, d); }
Tween& DOLocalMoveY(Node* n, float end, float d) { return AxisTween(n, GetLocal, SetLocal, 1, end, d); }
Tween& DOLocalMoveZ(Node* n, float end, float d) { return AxisTween(n, GetLocal, SetLocal, 2, end, d); }
Tween& DORotate(Node* n, const Vec3& e, float d, RotateMode m) { return RotTween(n, e, d, m, false); }
Tween& DOLocalRotate(Node* n, const Vec3& e, float d, RotateMode m) { return RotTween(n, e, d, m, true); }
Tween& DORotateQuaternion(Node* n, const Quat& end, float d) {
    auto start = std::make_shared<Quat>();
    Tween& t = M().Add(
        d, [n, start] { *start = n->rotation(); },
        [n, start, end](float e) { n->SetRotation(glm::slerp(*start, end, e)); });
    return t.SetTarget(n).SetLink(n);
}
Tween& DOScale(Node* n, const Vec3& end, float d) {
    return VecTween(n, [](Node* x) { return x->localScale; }, [](Node* x, Vec3 v) { x->localScale = v; }, end, d);
}
Tween& DOScale(Node* n, float end, float d) { return DOScale(n, Vec3(end), d); }
Tween& DOJump(Node* n, const Vec3& end, float p, int hops, float d) { return JumpTween(n, GetWorld, SetWorld, end, p, hops, d); }
Tween& DOLocalJump(Node* n, const Vec3& end, float p, int hops, float d) {
    return JumpTween(n, GetLocal, SetLocal, end, p, hops, d);
}

// Works on any value through its getter and setter. No target or link is set here, so a caller
// whose callbacks use an object should add them, or the tween can outlive that object and DOKill
// cannot find it.
Tween& DOFloat(std::function<float()> get, std::function<void(float)> set, float end, float d) {
    auto start = std::make_shared<float>();
    return M().Add(d, [get, start] { *start = get(); }, [set, start, end](float e) { set(*start + (end - *start) * e); });
}

Tween& DOVector(std::function<Vec4()> get, std::function<void(Vec4)> set, const Vec4& end, float d) {
    auto start = std::make_shared<Vec4>();
    return M().Add(d, [get, start] { *start = get(); }, [set, start, end](float e) { set(*start + (end - *start) * e); });
}

// Blends all four channels, alpha included, as a Vec4; DOFade is the one that leaves the other
// channels alone.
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
            // Reads the live colour on each step, so red, green and blue may change elsewhere
            // while the alpha fades.
            Color c = get();
            c.a = *start + (endAlpha - *start) * e;
            set(c);
        });
}

// A tween with nothing to capture or apply, which is why Advance tests both functions before
// calling them. With 0 seconds or less the callback still waits for an Advance rather than running
// inside this call.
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
