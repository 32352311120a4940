/*
 * Connects the game to the advert network: it starts the network, keeps one advert handle per
 * kind, and loads, shows and replaces those adverts. Awake builds the network and its overlay and
 * then issues initialisation; when that finishes, the rewarded and interstitial adverts load.
 * Network callbacks go through ToFrame to the frame thread, where they are logged and, if the
 * event has a game handler, forwarded to AdsMananger. The handles, the on-screen marks and the
 * waiting flags are therefore touched by callbacks only on the frame thread.
 */
#include "ADS/AdNetworkManager.h"

#include <sstream>

#include "ADS/AdsMananger.h"
#include "UI/AdOverlayView.h"
#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "scene/Scene.h"

QV_REGISTER_COMPONENT(AdNetworkManager);

using namespace qv::adnet;

// Set by Awake, where a later adapter replaces an earlier one after logging an error.
AdNetworkManager* AdNetworkManager::_instance = nullptr;
// Written in Awake before the network is created, because Origin reads it from network callbacks
// without a lock.
std::thread::id AdNetworkManager::mainThreadId;
// Read once, when Awake loads the settings, so entries added later do not affect an adapter that
// is already awake.
std::vector<std::string> AdNetworkManager::settingsOverrides;

namespace {

// Frame thread only: the clock is not for other threads.
void Say(qv::LogLevel level, const std::string& message) {
    const std::string stamp = qv::platform::LocalNow().Format().substr(0, 16); // short: no seconds
    qv::Log(level, "AdNetworkManager: " + message + " | Time: " + stamp);
}
void Say(const std::string& message) { Say(qv::LogLevel::Info, message); }

std::string Kind(AdKind kind) { return AdKindName(kind); }
std::string Text(const std::optional<std::string>& m) { return m ? *m : "NULL"; }

std::string ThreadText(std::thread::id id) {
    // A thread id has no direct string conversion; the standard offers only stream output.
    std::ostringstream s;
    s << id;
    return s.str();
}

// Where a callback arrived; runs on the thread that delivers it.
std::string Origin() {
    const std::thread::id id = std::this_thread::get_id();
    if (id == AdNetworkManager::mainThreadId) return "on the main thread";
    return "on thread " + ThreadText(id) + ", not the main thread " + ThreadText(AdNetworkManager::mainThreadId);
}

using FrameTask = std::function<void(AdNetworkManager&, const std::string& origin)>;

// Runs on the network's worker: notes the thread and posts the rest to the frame thread, where it
// runs only if the adapter still lives.
void ToFrame(const qv::Ref<AdNetworkManager>& self, FrameTask task) {
    // Origin() runs while the capture is being built, so it names the delivering thread. Called
    // inside the lambda body it would name the thread that drains the queue. The adapter is looked
    // up when the task runs, since it may have been destroyed while the task waited.
    qv::MainThreadQueue::Frame().Post([self, task = std::move(task), origin = Origin()] {
        if (AdNetworkManager* a = self.get()) task(*a, origin);
    });
}

using Event = void (AdsMananger::*)(const std::string&);

void Forward(Event event, const std::string& argument) {
    // The manager may be absent, in which case the event is logged and dropped rather than kept
    // for later.
    if (!AdsMananger::Instance) {
        Say(qv::LogLevel::Warning, "no AdsMananger to tell");
        return;
    }
    (AdsMananger::Instance->*event)(argument);
}

} // namespace

AdNetworkManager::~AdNetworkManager() = default;

// The order matters: the thread id, settings, network and overlay are in place before Init, which
// can start callbacks that rely on them.
void AdNetworkManager::Awake() {
    if (_instance && _instance != this) qv::LogError("a second AdNetworkManager was created");
    _instance = this;
    mainThreadId = std::this_thread::get_id();
    if (!qv::MainThreadQueue::Frame().IsFrameThread())
        qv::LogWarning("AdNetworkManager: woken off the frame queue's thread; its callbacks will not reach the game");
    settings_ = LoadSettings(qv::platform::DataDir(), settingsOverrides);
    net_ = std::make_unique<AdNetwork>(settings_);

    qv::Node* o = scene()->CreateNode("AdOverlay", node());
    overlay_ = o;
    // The view gets a plain pointer back to this adapter. Its node is created under the adapter's
    // own node.
    o->AddComponent<AdOverlayView>()->adapter = this;
    Init();
}

void AdNetworkManager::OnDestroy() {
    // Stops the worker: nothing it held back is delivered, and what it already posted finds no
    // adapter when the queue drains.
    net_.reset();
    // Cleared only if it still points here, so destroying an older adapter does not unregister a
    // newer one.
    if (_instance == this) _instance = nullptr;
}

void AdNetworkManager::Update() {
    // Real time, not the game's: an advert runs its countdown while the pause panel has stopped
    // the game's clock, just as it would over any other app.
    net_->Tick(qv::Time::unscaledDeltaTime());
    // Loads that were waiting for initialisation resume on the first frame it is done.
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::Interstitial, AdKind::Banner}) {
        bool& waiting = waitingForInit_[int(kind)];
        if (!waiting || !net_->IsInitialised()) continue;
        // Cleared before loading, so one waiting request leads to one load from here.
        waiting = false;
        Say("network initialised; loading the " + Kind(kind));
        CreateAndLoad(kind);
    }
}

void AdNetworkManager::SettleCallbacks() {
    // Waits only under the manual clock; in other modes, or with no live adapter, it returns at
    // once. Waiting lets the network finish its work, but what it posted still runs only when the
    // frame queue is drained.
    if (!_instance || !_instance->net_ || _instance->settings_.clock != ClockMode::Manual) return;
    if (!_instance->net_->WaitIdle())
        qv::LogWarning(
            "AdNetworkManager: the advert network did not settle within 5 s; its callbacks may arrive a frame late");
}

AdOverlayView* AdNetworkManager::overlayView() const {
    qv::Node* o = overlay_.get();
    return o ? o->GetComponent<AdOverlayView>() : nullptr;
}

// --- initialisation ---

void AdNetworkManager::Init() {
    // Passed to the network at each Init. Location use is refused and no position is given, while
    // the phone state, Wi-Fi, storage, device id and installed app permissions are granted.
    const PrivacyController privacy{
        .mayUseLocation = false,
        .location = std::nullopt,
        .mayReadPhoneState = true,
        .imei = "",
        .mayReadWifiState = true,
        .mayWriteExternalStorage = true,
        .mayReadDeviceId = true,
        .mayReadInstalledApps = true,
        .advertisingId = std::nullopt,
        .customUser = std::nullopt,
    };
    // Works on a copy, so the loaded settings stay unchanged. Only the name, debug flag and
    // version are replaced; the other media values come from the settings.
    MediaConfig media = settings_.media;
    media.mediaName = "Quelvar";
    media.debugLog = false;
    media.mediaVersion = "1";
    // Callbacks hold a Ref instead of this, because initialisation may finish after the adapter
    // has gone.
    qv::Ref<AdNetworkManager> self(this);
    net_->Init(media, privacy, [self] {
        ToFrame(self, [](AdNetworkManager& a, const std::string& origin) {
            Say("initialisation finished (" + origin + ")");
            a.InitFinsh();
        });
    });
    // The identifiers stay out of the log: one of them is secret.
    Say("initialisation issued");
}

// Runs on the frame thread once initialisation is reported. Banners are left out here: they load
// only when asked for.
void AdNetworkManager::InitFinsh() {
    RequestPermission();
    LoadRewardVideoAd();
    LoadInterstitialAd();
}

void AdNetworkManager::RequestPermission() {
    if (net_->IsInitialised()) net_->RequestPermissionIfNecessary();
    else Say("permissions: initialise the network first");
}

// --- loading ---

AdHandle& AdNetworkManager::Slot(AdKind kind) {
    // Returns a reference so that callers can replace or clear the stored handle in place. The
    // banner case leaves the switch, which gives the function a return on its final path.
    switch (kind) {
    case AdKind::RewardedVideo: return _netRewardAd;
    case AdKind::Interstitial: return _netInterstitialAd;
    case AdKind::Banner: break;
    }
    return _netBannerAd;
}

void AdNetworkManager::LoadRewardVideoAd() { Load(AdKind::RewardedVideo); }
void AdNetworkManager::LoadInterstitialAd() { Load(AdKind::Interstitial); }
void AdNetworkManager::LoadBannerAd() { Load(AdKind::Banner); }

// Loads at once when the network is ready. Otherwise it issues initialisation and leaves a flag
// for Update, so the caller does not need to ask again.
void AdNetworkManager::Load(AdKind kind) {
    Say("load " + Kind(kind));
    if (net_->IsInitialised()) return CreateAndLoad(kind);
    Say("the network is not initialised: initialising it before the " + Kind(kind) + " loads");
    Init();
    // One flag per kind: several requests made before initialisation finishes collapse into one
    // waiting load.
    waitingForInit_[int(kind)] = true;
}

void AdNetworkManager::CreateAndLoad(AdKind kind) {
    AdHandle& slot = Slot(kind);
    // Disposing of the advert on screen would throw away its reward or its close; the close
    // loads the next one.
    if (slot != kNoAd && slot == showing_[int(kind)])
        return Say(Kind(kind) + " is on screen; its reload waits for the close");
    // The old advert is released before its handle is overwritten, since the slot is how this
    // class reaches it for disposal.
    if (slot != kNoAd) {
        net_->Dispose(slot);
        slot = kNoAd;
    }
    AdRequest request;
    switch (kind) {
    case AdKind::RewardedVideo:
        // The rewarded request passes the device's identifier where the other two pass a fixed
        // user id, and it alone names a reward and an amount.
        request = {settings_.rewardedSpaceId, "{}", qv::platform::DeviceUniqueIdentifier(), kRewardName, kRewardCount};
        break;
    case AdKind::Interstitial: request = {settings_.interstitialSpaceId, "{}", kPlainUserId, "", 0}; break;
    case AdKind::Banner: request = {settings_.bannerSpaceId, "{}", kPlainUserId, "", 0}; break;
    }
    // The new handle goes into the slot and into the listener, so later news can be matched
    // against whatever the slot holds by then.
    slot = net_->CreateAd(kind, request);
    net_->Load(slot, LoadListenerFor(kind, slot));
}

LoadListener AdNetworkManager::LoadListenerFor(AdKind kind, AdHandle ad) {
    qv::Ref<AdNetworkManager> self(this);
    // These stay null for a banner, so its load news is logged but not forwarded.
    Event onError = nullptr, onLoaded = nullptr;
    if (kind == AdKind::RewardedVideo) {
        onError = &AdsMananger::HandleRewardedAdLoadedError;
        onLoaded = &AdsMananger::HandleRewardedAdLoaded;
    } else if (kind == AdKind::Interstitial) {
        onError = &AdsMananger::HandleInterstitialError;
        onLoaded = &AdsMananger::HandleInterstitialSuccess;
    }
    // News of an advert that a newer load has already disposed of is stale: it would mark the
    // new, still loading advert as ready.
    auto loadNews = [self, kind, ad](std::string what, Event event, qv::LogLevel level) {
        ToFrame(self, [kind, ad, what = std::move(what), event, level](AdNetworkManager& a, const std::string& origin) {
            Say(level, Kind(kind) + " " + what + " (" + origin + ")");
            // If handle 3 was replaced by 4, late news about 3 is logged and goes no further. The
            // slot is read on the frame thread, at the time the news is handled, not when it was
            // sent.
            if (a.Slot(kind) != ad) return Say(Kind(kind) + " " + what + " is for a disposed advert; ignored");
            if (event) Forward(event, what);
        });
    };
    LoadListener l;
    // An absent message is written as NULL, so code 5 without one reads "load error 5: NULL". The
    // same text is passed to the game's error handler.
    l.onError = [loadNews, onError](AdKind, int code, const std::optional<std::string>& message) {
        loadNews("load error " + std::to_string(code) + ": " + Text(message), onError, qv::LogLevel::Error);
    };
    l.onLoaded = [loadNews, onLoaded](AdKind) { loadNews("loaded", onLoaded, qv::LogLevel::Info); };
    // Loaded and cached news go to the same success handler, so that handler must cope with both
    // arriving for one advert.
    l.onCached = [loadNews, onLoaded](AdKind) { loadNews("cached", onLoaded, qv::LogLevel::Info); };
    return l;
}

// --- showing ---

void AdNetworkManager::PlayRewardVideoAd() { Play(AdKind::RewardedVideo); }
void AdNetworkManager::PlayInterstitialAd() { Play(AdKind::Interstitial); }
void AdNetworkManager::PlayBannerAd() { Play(AdKind::Banner); }

// Refuses to play before initialisation or with an empty slot, and only logs in either case. It
// starts no load, so the caller has to ask for one.
void AdNetworkManager::Play(AdKind kind) {
    if (!net_->IsInitialised()) return Say("play " + Kind(kind) + ": initialise the network first");
    const AdHandle ad = Slot(kind);
    if (ad == kNoAd) return Say(qv::LogLevel::Error, Kind(kind) + " is not loaded and cannot play");
    if (kind == AdKind::Banner) net_->SetBannerLayout(ad, 0, 0);
    Say("play " + Kind(kind));
    // Marks the advert as on screen, which stops CreateAndLoad from disposing of it. News of a
    // close or an error removes the mark.
    showing_[int(kind)] = ad;
    net_->Show(ad, InteractionListenerFor(kind));
}

InteractionListener AdNetworkManager::InteractionListenerFor(AdKind kind) {
    qv::Ref<AdNetworkManager> self(this);
    // Interaction news is forwarded even if the advert was disposed meanwhile: the player saw it.
    auto news = [self, kind](std::string what, Event event) {
        ToFrame(self, [kind, what = std::move(what), event](AdNetworkManager& a, const std::string& origin) {
            Say(Kind(kind) + " " + what + " (" + origin + ")");
            // Off the screen: a close or an error that ends the showing.
            if (what == "closed" || what.find("error") != std::string::npos) a.showing_[int(kind)] = qv::adnet::kNoAd;
            // Forwarded after the mark is cleared, so a handler that asks for the next advert
            // during a close is not turned away by the on-screen check.
            if (event) Forward(event, what);
        });
    };
    // Keeps only the character pointer and uses it when the event fires, so pass string literals
    // or text that lives as long.
    auto plain = [news](const char* what, Event event = nullptr) {
        return [news, what, event](AdKind) { news(what, event); };
    };
    // The label must contain the word "error", because the code above finds that word in the text
    // to clear the on-screen mark. "video error 7: NULL" does so; a label without the word would
    // leave the advert marked as showing. No game handler is called for these.
    auto error = [news](const char* what) {
        return [news, what](AdKind, int code, const std::optional<std::string>& message) {
            news(std::string(what) + " " + std::to_string(code) + ": " + Text(message), nullptr);
        };
    };
    InteractionListener l;
    l.onShown = plain("shown");
    l.onClicked = plain("clicked");
    switch (kind) {
    case AdKind::RewardedVideo:
        l.onClosed = plain("closed", &AdsMananger::HandleRewardedAdClosed);
        l.onVideoCompleted = plain("video completed");
        l.onVideoError = error("video error");
        l.onSkipped = plain("skipped");
        // The reward is granted from this event, not from the video completing or the advert
        // closing. A result that is not verified is logged with its code and message, and the game
        // is not told.
        l.onRewardVerify = [news](AdKind, bool verified, int amount, const std::string& name, int code,
                                  const std::optional<std::string>& message) {
            news("reward verification: verified " + std::string(verified ? "true" : "false") + ", amount " +
                     std::to_string(amount) + ", name " + name + ", code " + std::to_string(code) + ", message " +
                     Text(message),
                 verified ? &AdsMananger::HandleRewardedAdReward : nullptr);
        };
        break;
    case AdKind::Interstitial:
        l.onClosed = plain("closed", &AdsMananger::HandleInterstitialClosed);
        l.onError = error("error");
        break;
    // Banner events have no game handlers; they are logged, and a close or an error also clears
    // the on-screen mark.
    case AdKind::Banner:
        l.onClosed = plain("closed");
        l.onDownloadClicked = plain("download clicked");
        l.onError = error("error");
        break;
    }
    return l;
}

void AdNetworkManager::DisposeBannerAd() {
    if (!net_->IsInitialised() || _netBannerAd == kNoAd) return;
    net_->Dispose(_netBannerAd);
    // The slot must be emptied before the reload. CreateAndLoad would otherwise dispose of the
    // same handle again, or put off the load because the banner is still marked as on screen.
    _netBannerAd = kNoAd;
    LoadBannerAd();
}

// Like the other calls that use net_ directly, this needs a live network, so call it only between
// Awake and OnDestroy.
void AdNetworkManager::CloseOverlay() { net_->CloseOverlay(); }
void AdNetworkManager::ClickOverlay() { net_->ClickOverlay(); }
