/*
 * Keeps an interstitial and a rewarded video in supply by combining two frame-driven countdowns
 * with the adapter's events. Awake arms both countdowns, Update asks for a load when one runs out,
 * and the outcome comes back through a Handle method, which marks the advert loaded or arms the
 * countdown again. Closing an advert asks for its successor at once, without a countdown. Show
 * requests go straight to the adapter and do not consult the loaded flags.
 */
#include "ADS/AdsMananger.h"

#include "ADS/AdNetworkManager.h"
#include "Manager/ConfigureManager.h"
#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "core/Time.h"
#include "input/Input.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"
#include "render/ScreenCapture.h"

QV_REGISTER_COMPONENT(AdsMananger);

AdsMananger* AdsMananger::Instance = nullptr;

namespace {
// Looks the adapter up afresh for each request, so no pointer to it is kept here. A missing
// adapter is logged with the request's name, and callers then skip their call.
AdNetworkManager* Adapter(const char* request) {
    if (!AdNetworkManager::_instance)
        qv::LogError(std::string("AdsMananger: ") + request + ": there is no AdNetworkManager");
    return AdNetworkManager::_instance;
}
} // namespace

void AdsMananger::Awake() {
    // A second instance is reported but still takes over as Instance.
    if (Instance && Instance != this) qv::LogError("a second AdsMananger was created");
    Instance = this;
    noads = qv::Prefs::GetInt(noadsIapSucssKey, 0) == 1;
    node()->name = "AdsMananger";
    interstitialAdreloadCd = StartLoadCDTimes;
    rewardedAdReloadCd = StartLoadCDTimes;
}

void AdsMananger::OnDestroy() {
    // The test keeps the destruction of a replaced instance from clearing the pointer to its
    // successor.
    if (Instance == this) Instance = nullptr;
}

void AdsMananger::Update() {
    // Interstitial first, then the video; a cool-down that ran out stays inactive until an event
    // sets it again.
    if (interstitialAdreloadCd > 0) {
        // The enclosing test makes the load fire once per countdown: with 0.01 s left and a 0.016
        // s frame the value becomes -0.006, and the next frame skips the block.
        interstitialAdreloadCd -= qv::Time::deltaTime();
        if (interstitialAdreloadCd <= 0) RequestInterstitial();
    }
    if (rewardedAdReloadCd > 0) {
        rewardedAdReloadCd -= qv::Time::deltaTime();
        if (rewardedAdReloadCd <= 0) CreateAndLoadRewardedAd();
    }
    if (ConfigureManager::debugEnabled && qv::Input::GetKey("A")) DebugScreenshot();
}

// --- requests from the screens ---

void AdsMananger::ShowRewardedAd(std::function<void()> callback) {
    // Stored before the play call, so a reward event that follows from this play finds the new
    // callback.
    successCallbackAct = std::move(callback);
    if (auto* a = Adapter("ShowRewardedAd")) a->PlayRewardVideoAd();
}

void AdsMananger::ShowInterstitial() {
    if (noads) return;
    if (auto* a = Adapter("ShowInterstitial")) a->PlayInterstitialAd();
}

void AdsMananger::ShowBanner() {}
void AdsMananger::HideBanner() {}

void AdsMananger::noadsIapSucss() {
    noads = true;
    qv::Prefs::SetInt(noadsIapSucssKey, 1);
}

// --- requests to the adapter ---

void AdsMananger::RequestInterstitial() {
    // With noads set, neither a countdown that runs out nor a closed advert leads to another load.
    if (noads) return;
    if (auto* a = Adapter("RequestInterstitial")) a->LoadInterstitialAd();
}

void AdsMananger::CreateAndLoadRewardedAd() {
    if (auto* a = Adapter("CreateAndLoadRewardedAd")) a->LoadRewardVideoAd();
}

// --- events from the adapter ---

void AdsMananger::LogEvent(const char* name) const {
    // The adapter hands every network callback to the frame thread; anything else is a bug there.
    if (!qv::MainThreadQueue::Frame().IsFrameThread())
        qv::LogError(std::string("AdsMananger: ") + name + " arrived off the frame thread");
    // Logged on either thread; an event off the frame thread is reported but still handled.
    qv::LogInfo(std::string("AdsMananger: ") + name);
}

void AdsMananger::HandleInterstitialSuccess(const std::string&) {
    LogEvent("HandleInterstitialSuccess");
    InterstitialIsLoad = true;
}

void AdsMananger::HandleInterstitialError(const std::string&) {
    LogEvent("HandleInterstitialError");
    interstitialAdreloadCd = ErrorReplayCDTimes;
}

void AdsMananger::HandleInterstitialClosed(const std::string&) {
    LogEvent("HandleInterstitialClosed");
    InterstitialIsLoad = false;
    RequestInterstitial();
}

void AdsMananger::HandleRewardedAdLoaded(const std::string&) {
    LogEvent("HandleRewardedAdLoaded");
    RewardedAdIsLoad = true;
}

void AdsMananger::HandleRewardedAdLoadedError(const std::string&) {
    LogEvent("HandleRewardedAdLoadedError");
    rewardedAdReloadCd = ErrorReplayCDTimes;
    RewardedAdIsLoad = false;
}

void AdsMananger::HandleRewardedAdClosed(const std::string&) {
    LogEvent("HandleRewardedAdClosed");
    // Cancels a retry left over from an earlier error; otherwise Update would later start a second
    // load on top of the one requested below.
    rewardedAdReloadCd = 0;
    RewardedAdIsLoad = false;
    CreateAndLoadRewardedAd();
}

void AdsMananger::HandleRewardedAdReward(const std::string&) {
    LogEvent("HandleRewardedAdReward");
    // A copy: the reward may well ask for the next video, which replaces the stored callback.
    if (auto reward = successCallbackAct) reward();
}

// --- debug screenshot ---

void AdsMananger::DebugScreenshot() {
    if (!qv::HasScreen()) {
        // Static, so a key held over many frames warns once per process.
        static bool warned = false;
        if (!warned) qv::LogWarning("AdsMananger: screenshots need the window build; \"A\" does nothing here");
        warned = true;
        return;
    }
    if (!qv::platform::EnsureDataDir()) return;
    const std::string path = qv::platform::DataFile(qv::platform::LocalNow().FormatCompact() + ".png");
    if (qv::CaptureScreen(path)) qv::LogInfo("AdsMananger: screenshot " + path);
    else qv::LogError("AdsMananger: screenshot " + path + " could not be written");
}
