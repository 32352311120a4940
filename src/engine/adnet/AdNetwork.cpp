/*
 * Simulates an advert network inside the process: load results come from a seeded generator and
 * configured rates, and listener calls arrive later on one worker thread. Public methods take a
 * single mutex, update the advert table and queue timed jobs, which the worker pops in due order
 * and runs with the mutex released. An advert goes through CreateAd, Load, Show and finally
 * Dispose, and Init has to finish before loads can succeed. Tick counts down a rewarded video and,
 * with the manual clock, also moves time and lets the worker run.
 */
#include "adnet/AdNetwork.h"

#include "core/Log.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace qv::adnet {

const char* AdKindName(AdKind kind) {
    switch (kind) {
    case AdKind::RewardedVideo: return "rewarded video";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Banner: return "banner";
    }
    return "?";
}

namespace {

// Texts for the codes the network knows; a configured code outside this table arrives without one.
std::optional<std::string> MessageFor(int code) {
    switch (code) {
    case kErrorNoFill: return "no advert available for this space";
    case kErrorNotLoaded: return "advert is not loaded";
    case kErrorOverlayBusy: return "another advert is showing";
    case kErrorSkipped: return "video closed before the end";
    case kErrorNotInitialised: return "network is not initialised";
    case 40001: return "network unreachable";
    case 40002: return "request timed out";
    case 50001: return "server error";
    default: return std::nullopt;
    }
}

// Load accepts Created and Failed, Show needs Loaded. Nothing leads from Shown or Closed back to
// Loaded, so a handle is displayed at most once.
enum class AdPhase { Created, Loading, Loaded, Failed, Shown, Closed };

// Listeners live here rather than in the queued jobs, so erasing the entry also silences calls
// still waiting in the queue.
struct AdState {
    AdKind kind;
    AdRequest request;
    AdPhase phase = AdPhase::Created;
    LoadListener load;
    InteractionListener interaction;
    BannerView layout;
};

struct Job {
    std::function<void()> run;
};

} // namespace

struct AdNetwork::Impl {
    Settings settings;
    MediaConfig media;
    PrivacyController privacy;

    // Guards the mutable state around it. Listeners run without it, so they can call back into the
    // network without deadlocking.
    mutable std::mutex m;
    std::condition_variable wake; // the worker: a job arrived, the clock moved, or stop
    std::condition_variable idle; // WaitIdle: a job finished
    bool stop = false;
    // True while a popped job executes unlocked; an empty queue alone therefore does not mean the
    // worker is finished.
    bool running = false;
    // Manual clock: the worker runs jobs only while the frame thread waits for it (Tick,
    // WaitIdle), so what a run sees never depends on how the threads were scheduled.
    bool pumping = false;
    std::thread worker;

    enum class InitPhase { None, Running, Done } initPhase = InitPhase::None;
    // Atomic so that IsInitialised can answer without taking the mutex.
    std::atomic<bool> initialised{false};
    std::vector<std::function<void()>> initWaiters;

    std::mt19937_64 rng;
    // Counts up without reuse, so a late job for a disposed advert cannot reach a newer one.
    AdHandle nextHandle = 1;
    std::map<AdHandle, AdState> ads;

    // When ad is not kNoAd it must be a key of ads, because CloseOverlay looks it up with at().
    // Dispose keeps this true.
    struct OverlayState {
        AdHandle ad = kNoAd;
        AdKind kind = AdKind::Interstitial;
        double secondsLeft = 0;
        bool canClose = false;
    } overlay;
    AdHandle banner = kNoAd;

    // Jobs ordered by due time, then by posting order.
    std::map<std::pair<double, std::uint64_t>, Job> jobs;
    // Breaks ties between equal due times: of two jobs due at 3.0, number 4 runs before number 5.
    // It also keeps every key unique, so emplace cannot drop a job.
    std::uint64_t nextSeq = 0;
    std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    double manualNow = 0;

    // Reads the seed from the member, not the moved-from parameter; this relies on settings being
    // declared before rng.
    explicit Impl(Settings s) : settings(std::move(s)), rng(settings.seed) {}

    // Caller holds m, since manualNow is a plain double. Both clocks count seconds from zero at
    // construction.
    double Now() const {
        if (settings.clock == ClockMode::Manual) return manualNow;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
    }

    // Keeps the top 53 bits and scales by 2^-53, giving a value in [0, 1). A rate of 0 thus never
    // matches "draw < rate", and a rate of 1 always does.
    double Uniform() { return double(rng() >> 11) * 0x1.0p-53; }

    void Debug(const std::string& msg) const {
        if (media.debugLog) LogDebug("adnet: " + msg);
    }

    // Caller holds m.
    void Schedule(double delay, std::function<void()> fn) {
        jobs.emplace(std::make_pair(Now() + delay, nextSeq++), Job{std::move(fn)});
        wake.notify_all();
    }

    // Caller holds m. Jobs due later do not count: at time 2.0 a queue whose first job is due at
    // 2.5 is idle.
    bool IdleLocked() const { return !running && (jobs.empty() || jobs.begin()->first.first > Now()); }

    // Caller holds lk on m. Lets the worker run every job that is due and waits for it.
    bool Pump(std::unique_lock<std::mutex>& lk, double timeoutSeconds) {
        // The wait below releases m so the worker can proceed, and it also covers due jobs that
        // listeners add meanwhile. Called from a listener it could only time out, because running
        // stays true until that listener returns.
        pumping = true;
        wake.notify_all();
        const bool done =
            idle.wait_for(lk, std::chrono::duration<double>(timeoutSeconds), [this] { return IdleLocked(); });
        // Cleared under the lock, so with the manual clock the worker starts no further job after
        // this, even following a timeout.
        pumping = false;
        return done;
    }

    void WorkerLoop() {
        std::unique_lock lk(m);
        while (!stop) {
            if (jobs.empty() || (settings.clock == ClockMode::Manual && !pumping)) {
                wake.wait(lk);
                continue;
            }
            const double due = jobs.begin()->first.first;
            const double now = Now();
            if (due > now) {
                // Sleeps until the first job is due, but Schedule can wake it sooner. The loop
                // then looks at the queue afresh, as an earlier job may now be in front.
                if (settings.clock == ClockMode::Steady) wake.wait_for(lk, std::chrono::duration<double>(due - now));
                else wake.wait(lk);
                continue;
            }
            // Taken out of the map before unlocking, because other threads and the job itself may
            // change the queue during the run.
            Job job = std::move(jobs.begin()->second);
            jobs.erase(jobs.begin());
            running = true;
            lk.unlock();
            job.run();
            lk.lock();
            running = false;
            idle.notify_all();
        }
    }

    // Schedules a listener call for `ad` that is dropped if the advert is disposed before it is due.
    // `pick` reads the callback out of the advert's state under the lock; the call runs unlocked.
    template <class Pick, class... Args>
    void Deliver(AdHandle ad, double delay, Pick pick, Args... args) {
        // The advert is looked up when the job runs, not when it is posted. Capturing this is
        // sound because the destructor joins the worker before Impl goes away.
        Schedule(delay, [this, ad, pick, args...] {
            std::unique_lock lk(m);
            auto it = ads.find(ad);
            if (it == ads.end()) return;
            // pick returns a copy, so the callback stays valid even if it disposes its own advert.
            auto fn = pick(it->second);
            const AdKind kind = it->second.kind;
            lk.unlock();
            if (fn) fn(kind, args...);
        });
    }

    void ShowError(AdHandle ad, AdKind kind, int code) {
        // The code must have a text in MessageFor, since the optional is dereferenced here; the
        // three codes Show passes all do. The phase is left alone, so an advert refused because
        // the overlay was busy can be shown later.
        Debug(std::string("cannot show ") + AdKindName(kind) + ": " + *MessageFor(code));
        const std::optional<std::string> msg = MessageFor(code);
        if (kind == AdKind::RewardedVideo)
            Deliver(
                ad, 0, [](AdState& s) { return s.interaction.onVideoError; }, code, msg);
        else
            Deliver(
                ad, 0, [](AdState& s) { return s.interaction.onError; }, code, msg);
    }

    void ScheduleVideoCompleted(AdHandle ad) {
        Deliver(ad, 0, [](AdState& s) { return s.interaction.onVideoCompleted; });
    }
};

AdNetwork::AdNetwork(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
    // Started in the body, once impl_ is fully built, because the worker uses it at once.
    impl_->worker = std::thread([this] { impl_->WorkerLoop(); });
}

AdNetwork::~AdNetwork() {
    {
        // Setting stop under the lock keeps the worker from missing it between its check and its
        // wait. The lock must be released before join, as the worker needs it to leave its loop.
        // Jobs still queued are discarded.
        std::lock_guard lk(impl_->m);
        impl_->stop = true;
        impl_->wake.notify_all();
    }
    impl_->worker.join();
}

void AdNetwork::Init(const MediaConfig& media, const PrivacyController& privacy, std::function<void()> onDone) {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    // The first call fixes media and privacy; later calls merely add their callback. In each case
    // the callback runs on the worker, not inside Init.
    switch (I.initPhase) {
    case Impl::InitPhase::Done:
        if (onDone) I.Schedule(0, std::move(onDone));
        return;
    case Impl::InitPhase::Running:
        if (onDone) I.initWaiters.push_back(std::move(onDone));
        return;
    case Impl::InitPhase::None: break;
    }
    I.media = media;
    I.privacy = privacy;
    // Field names only: the values are the game's identifiers, and one of them is secret.
    for (auto& p : CheckMediaConfig(media)) LogInfo("adnet: " + p + "; serving adverts anyway");
    I.initPhase = Impl::InitPhase::Running;
    if (onDone) I.initWaiters.push_back(std::move(onDone));
    I.Debug("initialising media " + std::to_string(media.mediaId) + " (\"" + media.mediaName + "\", version " +
            media.mediaVersion + ", channel \"" + media.channel + "\")");
    I.Schedule(I.settings.initLatencySeconds, [&I] {
        std::vector<std::function<void()>> waiters;
        {
            std::lock_guard lk2(I.m);
            I.initPhase = Impl::InitPhase::Done;
            I.initialised = true;
            // Swapped out in the same locked step that sets Done, so a concurrent Init either
            // joins this batch or schedules its own call, and no callback is lost or run twice.
            waiters.swap(I.initWaiters);
        }
        LogInfo("adnet: initialised");
        for (auto& w : waiters) w();
    });
}

bool AdNetwork::IsInitialised() const { return impl_->initialised; }

void AdNetwork::RequestPermissionIfNecessary() {
    LogDebug(IsInitialised() ? "adnet: no runtime permissions to request on this platform"
                             : "adnet: permission request before initialisation ignored");
}

PrivacyController AdNetwork::Privacy() const {
    std::lock_guard lk(impl_->m);
    return impl_->privacy;
}

AdHandle AdNetwork::CreateAd(AdKind kind, const AdRequest& request) {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    const AdHandle h = I.nextHandle++;
    I.ads.emplace(h, AdState{kind, request, AdPhase::Created, {}, {}, {}});
    I.Debug(std::string("created ") + AdKindName(kind) + " #" + std::to_string(h) + " for space " +
            std::to_string(request.spaceId));
    return h;
}

void AdNetwork::Load(AdHandle ad, LoadListener listener) {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    auto it = I.ads.find(ad);
    if (it == I.ads.end()) {
        LogWarning("adnet: load of unknown or disposed advert #" + std::to_string(ad) + " ignored");
        return;
    }
    AdState& s = it->second;
    // A refused call leaves the earlier listener in place, and the new one is never called.
    if (s.phase != AdPhase::Created && s.phase != AdPhase::Failed) {
        LogWarning(std::string("adnet: ") + AdKindName(s.kind) + " #" + std::to_string(ad) +
                   " is already loading or used; create a new advert to load again");
        return;
    }
    s.load = std::move(listener);
    s.phase = AdPhase::Loading;

    // Drawn now, in request order, so a seed gives the same outcomes whatever the thread timing.
    const double failDraw = I.Uniform();
    const double fillDraw = I.Uniform();
    // All three values are drawn even if unused, so each accepted load advances the generator
    // equally and changing a rate does not shift later draws.
    const std::uint64_t codeDraw = I.rng();
    int code = 0;
    // Checked in order of precedence. With errorRate 0.1 and fillRate 0.8, a failDraw of 0.05
    // picks a configured code; 0.5 with a fillDraw of 0.85 gives no fill; 0.5 with 0.3 leaves 0,
    // success. Initialisation is judged now, not when the job falls due.
    if (!I.initialised) code = kErrorNotInitialised;
    else if (failDraw < I.settings.errorRate && !I.settings.errorCodes.empty())
        code = I.settings.errorCodes[codeDraw % I.settings.errorCodes.size()];
    else if (fillDraw >= I.settings.fillRate) code = kErrorNoFill;
    I.Debug(std::string("loading ") + AdKindName(s.kind) + " #" + std::to_string(ad));

    I.Schedule(I.settings.loadLatencySeconds, [&I, ad, code] {
        std::unique_lock lk2(I.m);
        auto it2 = I.ads.find(ad);
        if (it2 == I.ads.end()) return;
        AdState& st = it2->second;
        st.phase = code ? AdPhase::Failed : AdPhase::Loaded;
        // Copied so the calls below can run unlocked and survive a Dispose made from within
        // onLoaded.
        const LoadListener l = st.load;
        const AdKind kind = st.kind;
        lk2.unlock();
        if (code) {
            if (l.onError) l.onError(kind, code, MessageFor(code));
            return;
        }
        if (l.onLoaded) l.onLoaded(kind);
        if (kind == AdKind::RewardedVideo && l.onCached) l.onCached(kind);
    });
}

void AdNetwork::Show(AdHandle ad, InteractionListener listener) {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    auto it = I.ads.find(ad);
    if (it == I.ads.end()) {
        LogWarning("adnet: show of unknown or disposed advert #" + std::to_string(ad) + " ignored");
        return;
    }
    AdState& s = it->second;
    // Stored before the checks, because ShowError delivers through this listener.
    s.interaction = std::move(listener);
    if (!I.initialised) return I.ShowError(ad, s.kind, kErrorNotInitialised);
    if (s.phase != AdPhase::Loaded) return I.ShowError(ad, s.kind, kErrorNotLoaded);

    if (s.kind == AdKind::Banner) {
        // A new banner replaces the current one, which is marked Closed without an onClosed call.
        // Banners skip the overlay check, so one can be visible beside a full-screen advert.
        if (I.banner != kNoAd && I.banner != ad) {
            if (auto old = I.ads.find(I.banner); old != I.ads.end()) old->second.phase = AdPhase::Closed;
        }
        I.banner = ad;
        s.phase = AdPhase::Shown;
        I.Deliver(ad, 0, [](AdState& st) { return st.interaction.onShown; });
        return;
    }
    if (I.overlay.ad != kNoAd) return I.ShowError(ad, s.kind, kErrorOverlayBusy);

    s.phase = AdPhase::Shown;
    I.overlay.ad = ad;
    I.overlay.kind = s.kind;
    const bool rewarded = s.kind == AdKind::RewardedVideo;
    I.overlay.secondsLeft = rewarded ? I.settings.rewardedCountdownSeconds : 0;
    I.overlay.canClose = I.overlay.secondsLeft <= 0;
    I.Debug(std::string("showing ") + AdKindName(s.kind) + " #" + std::to_string(ad));
    I.Deliver(ad, 0, [](AdState& st) { return st.interaction.onShown; });
    // Without a countdown Tick has nothing to finish, so completion is posted here, after onShown
    // to keep the usual order.
    if (rewarded && I.overlay.canClose) I.ScheduleVideoCompleted(ad);
}

void AdNetwork::SetBannerLayout(AdHandle ad, int baseline, int offset) {
    std::lock_guard lk(impl_->m);
    auto it = impl_->ads.find(ad);
    if (it == impl_->ads.end() || it->second.kind != AdKind::Banner) {
        LogWarning("adnet: banner layout for advert #" + std::to_string(ad) + " that is not a live banner ignored");
        return;
    }
    // Accepted in any phase, so the position can be set before the banner is shown.
    it->second.layout.baseline = baseline;
    it->second.layout.offset = offset;
}

void AdNetwork::Dispose(AdHandle ad) {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    if (I.ads.erase(ad) == 0) return;
    // Overlay and banner must not keep a handle that has left the table. No onClosed follows, and
    // calls already queued for the advert are dropped.
    if (I.overlay.ad == ad) I.overlay = {};
    if (I.banner == ad) I.banner = kNoAd;
    I.Debug("disposed advert #" + std::to_string(ad));
}

bool AdNetwork::IsLoaded(AdHandle ad) const {
    std::lock_guard lk(impl_->m);
    auto it = impl_->ads.find(ad);
    return it != impl_->ads.end() && it->second.phase == AdPhase::Loaded;
}

AdOverlay AdNetwork::Overlay() const {
    const Impl& I = *impl_;
    std::lock_guard lk(I.m);
    AdOverlay o;
    if (I.overlay.ad == kNoAd) return o;
    o.visible = true;
    o.kind = I.overlay.kind;
    o.secondsLeft = float(I.overlay.secondsLeft);
    o.canClose = I.overlay.canClose;
    if (o.kind == AdKind::RewardedVideo)
        o.title = o.canClose ? "Reward ready: close to collect" : "Watch to the end for your reward";
    else o.title = "Advertisement";
    return o;
}

BannerView AdNetwork::Banner() const {
    const Impl& I = *impl_;
    std::lock_guard lk(I.m);
    if (I.banner == kNoAd) return {};
    // at() finds the entry because Dispose resets banner whenever it erases that advert.
    BannerView b = I.ads.at(I.banner).layout;
    b.visible = true;
    return b;
}

void AdNetwork::Tick(double dt) {
    Impl& I = *impl_;
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    std::unique_lock lk(I.m);
    if (I.settings.clock == ClockMode::Manual) {
        I.manualNow += dt;
        if (!I.Pump(lk, 5.0)) LogWarning("adnet: the worker did not finish the due jobs within 5 s");
    }
    // Read after the pump, since listeners run there may have opened, closed or disposed the
    // overlay.
    auto& o = I.overlay;
    if (o.ad == kNoAd || o.canClose) return;
    // A 1.0 s countdown with ticks of 0.4 goes to 0.6, 0.2, then below zero, so the third tick
    // clamps it and allows closing. With the manual clock the completion call waits for the next
    // Tick or WaitIdle.
    o.secondsLeft -= dt;
    if (o.secondsLeft <= 0) {
        o.secondsLeft = 0;
        o.canClose = true;
        I.ScheduleVideoCompleted(o.ad);
    }
}

void AdNetwork::CloseOverlay() {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    // A copy, because the overlay is cleared before the calls are posted.
    const auto o = I.overlay;
    if (o.ad == kNoAd) return;
    I.overlay = {};
    AdState& s = I.ads.at(o.ad);
    s.phase = AdPhase::Closed;
    if (o.kind == AdKind::RewardedVideo) {
        const std::string name = s.request.rewardName;
        // Closing early is allowed but reports a skip and a failed verification with count 0;
        // after the countdown the requested reward is confirmed.
        if (o.canClose) {
            I.Deliver(
                o.ad, 0, [](AdState& st) { return st.interaction.onRewardVerify; }, true, s.request.rewardCount, name,
                0, std::optional<std::string>("verified"));
        } else {
            I.Deliver(o.ad, 0, [](AdState& st) { return st.interaction.onSkipped; });
            I.Deliver(
                o.ad, 0, [](AdState& st) { return st.interaction.onRewardVerify; }, false, 0, name, kErrorSkipped,
                MessageFor(kErrorSkipped));
        }
    }
    // Posted last, so it arrives after the reward calls. A listener that disposes the advert in
    // one of those also cancels this one.
    I.Deliver(o.ad, 0, [](AdState& st) { return st.interaction.onClosed; });
    I.Debug(std::string("closed ") + AdKindName(o.kind) + " #" + std::to_string(o.ad));
}

void AdNetwork::ClickOverlay() {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    if (I.overlay.ad == kNoAd) return;
    I.Deliver(I.overlay.ad, 0, [](AdState& st) { return st.interaction.onClicked; });
}

void AdNetwork::AdvanceClock(double seconds) {
    Impl& I = *impl_;
    std::lock_guard lk(I.m);
    if (I.settings.clock != ClockMode::Manual) {
        LogWarning("adnet: AdvanceClock needs the manual clock; ignored");
        return;
    }
    // Moves time without running anything: due jobs wait for Tick or WaitIdle, and the overlay
    // countdown does not change.
    if (seconds > 0 && std::isfinite(seconds)) I.manualNow += seconds;
    I.wake.notify_all();
}

bool AdNetwork::WaitIdle(double timeoutSeconds) {
    Impl& I = *impl_;
    std::unique_lock lk(I.m);
    // Steady clock: a job may have fallen due without the worker noticing yet.
    return I.Pump(lk, timeoutSeconds);
}

std::thread::id AdNetwork::WorkerThreadId() const { return impl_->worker.get_id(); }

} // namespace qv::adnet
