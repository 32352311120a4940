#pragma once
// Tweens, timers and the manager that advances them. A tween animates one property of one target from its value when
// the tween actually starts (after its delay) to an end value. Fluent setup on the returned reference:
//   DOLocalMoveX(node, 3.0f, 1.5f).SetEase(Ease::Linear).OnComplete([] { ... });
// The reference is valid until the tween completes or is killed; keep a TweenHandle to reach it later.
// Callbacks are owned by the tween and dropped when it ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "scene/Object.h"
#include "tween/Ease.h"

namespace qv {

enum class LoopType : uint8_t { Restart, Yoyo };
enum class RotateMode { Fast, FastBeyond360 }; // shortest way; full angle (Euler values interpolated)

class TweenManager;

class Tween {
public:
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart); // -1: forever
    Tween& OnComplete(std::function<void()> f);
    // Pause/resume/kill by target reach this tween through the given key.
    Tween& SetTarget(const void* target);
    // The tween dies silently with this object.
    Tween& SetLink(const Object* owner);
    uint64_t Id() const;
    const void* Target() const;
    float Duration() const { return duration_; }
    float Elapsed() const { return float(elapsed_); }
    bool IsPaused() const { return (flags_ & kPaused) != 0; }

private:
    friend class TweenManager;
    friend class TweenHandle;
    enum Flag : uint8_t {
        kStarted = 1,
        kPaused = 2,
        kKilled = 4,
        kCheckOwner = 8, // the advance asks whether the owner still lives
        kDelayed = 16,
        kField = 32, // tweens field_, not through callbacks
    };
    struct Extras; // what the advance does not read every frame: in the manager, beside the tween
    Extras& X() const;
    // Only what the advance reads every frame, two tweens to a cache line.
    // A plain float field (a node's local axis) is tweened without the callbacks: the commonest
    // tween costs no calls through them.
    float* field_ = nullptr;
    // Seconds are summed in double: 60 float frames of 1/60 s add up to less than 1 s, which
    // would make a 1 s tween end a frame late.
    double elapsed_ = 0;
    float duration_ = 0;
    float fieldStart_ = 0, fieldEnd_ = 0;
    Ease ease_ = Ease::OutQuad;
    uint8_t flags_ = 0;
    bool backwards_ = false; // in a back-and-forth cycle's way back
};

// A handle that reads as absent once the tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenManager* m, uint64_t id) : manager_(m), id_(id) {}
    TweenHandle(Tween& t);
    Tween* get() const;
    bool IsActive() const { return get() != nullptr; }
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;
    uint64_t Id() const { return id_; }

private:
    TweenManager* manager_ = nullptr;
    uint64_t id_ = 0;
};

class Engine;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    static TweenManager* Current();     // the newest live manager (the current scene's)
    static TweenManager& Fallback();    // never current, never advanced: where tweens made with no scene go
    static TweenManager& ForNewTween(); // the current one, or the fallback with the mistake logged

    Tween& Add(float duration, std::function<void()> capture, std::function<void(float)> apply);
    // A tween of one float field from its value at the start to end. The field's owner must be
    // the tween's link or target, so that the tween ends with it.
    Tween& AddField(float duration, float* field, float end);
    void Advance(float dt);
    // All tweens of the target: kill (no completions unless complete), pause, resume. Return how many.
    int Kill(const void* target, bool complete = false);
    // Kills (without completions) every tween whose target is in the list: the scene calls it
    // for the nodes and components it removes.
    void KillTargets(const std::vector<const void*>& targets);
    int Pause(const void* target);
    int Play(const void* target);
    bool IsTweening(const void* target) const;
    void KillAll();
    Tween* Find(uint64_t id) const;
    void KillOne(uint64_t id, bool complete);
    size_t Count() const;

private:
    struct Detached {};
    explicit TweenManager(Detached); // a manager that never becomes current
    friend class Tween;
    static bool IsDead(const Tween& t);
    Tween& NewTween();
    void MarkKilled(Tween& t); // drops it from the indexes; the lists let go of it later
    void Retarget(Tween& t, const void* target);
    void Relink(Tween& t, const Object* owner);
    void UpdateOwner(Tween& t); // byOwner_ and the owner check, after a change of owner or target
    void Release(const std::vector<Tween*>& killed);
    int SetPaused(const void* target, bool paused);
    void Complete(Tween& t);
    void FinishKill(Tween& t, bool complete);
    static void Apply(Tween& t, float e);
    void Step(Tween& t, double dt);
    void Sweep(); // drops killed tweens unless a walk over the lists is in progress
    // Tweens live in blocks that never move, so a Tween& stays valid while others come and go,
    // and the advance walks tweens that sit side by side in memory instead of one allocation each.
    struct Block;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<Tween*> free_;
    // In creation order: the order tweens advance and complete in.
    std::vector<Tween*> active_, pending_;
    // Live (not killed) tweens by id and by target, so that reaching one target's tweens costs
    // the same among ten or ten thousand others.
    std::unordered_map<uint64_t, Tween*> byId_;
    std::unordered_map<const void*, std::vector<Tween*>> byTarget_;
    // Live tweens whose owner is a node or component of this scene other than their target.
    std::unordered_map<const void*, std::vector<Tween*>> byOwner_;
    size_t killed_ = 0; // killed tweens the lists still hold
    uint64_t nextId_ = 1;
    // Walks over the lists in progress (Advance, Kill): callbacks they run may kill tweens or
    // start new ones, so killed tweens are only dropped when the outermost walk ends.
    int walking_ = 0;
    Engine* registered_ = nullptr; // the engine whose live list holds it (none: detached)
};

// --- generic values (target given by the caller) ---
Tween& DOFloat(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween& DOVector(std::function<Vec4()> get, std::function<void(Vec4)> set, const Vec4& end, float duration);
// Colour tweens change all four channels, fades only alpha.
Tween& DOColor(std::function<Color()> get, std::function<void(Color)> set, const Color& end, float duration);
Tween& DOFade(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration);

// A linear wait of t seconds (scaled time) whose completion runs the callback.
Tween& DelayTimer(float seconds, std::function<void()> callback);

// All tweens of a target on the current scene.
int DOKill(const void* target, bool complete = false);
int DOPause(const void* target);
int DOPlay(const void* target);

} // namespace qv
