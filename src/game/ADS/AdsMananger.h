#pragma once
// The one place the game asks for adverts. Keeps a rewarded video and an interstitial loaded
// through the network adapter, reloads them on a cool-down after an error, shows them on request
// and runs the caller's reward callback when a video pays. Frame thread only.
#include <functional>
#include <string>

#include "scene/Node.h"

class AdsMananger : public qv::Component {
    QV_COMPONENT(AdsMananger)
public:
    static AdsMananger* Instance;

    static constexpr const char* noadsIapSucssKey = "noadsIapSucssKey"; // integer pref; 1 = no adverts
    static constexpr float ErrorReplayCDTimes = 60;                     // seconds before a failed load is retried
    static constexpr float StartLoadCDTimes = 15; // seconds after start before the service's own first loads

    bool noads = false;                       // suppresses every advert except rewarded videos
    bool InterstitialIsLoad = false;          // loaded and not yet closed
    float interstitialAdreloadCd = 0;         // seconds to the next interstitial load; inactive at or below 0
    bool RewardedAdIsLoad = false;            // loaded and not yet closed
    float rewardedAdReloadCd = 0;             // seconds to the next rewarded-video load; inactive at or below 0
    std::function<void()> successCallbackAct; // the latest rewarded request's reward; kept after it runs
    bool _needShowBanner = false;             // banner bookkeeping; the game shows no banners
    bool _nowShowBanner = false;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // --- requests from the screens ---
    void ShowRewardedAd(std::function<void()> callback); // replaces any earlier callback; ignores noads
    void ShowInterstitial();                             // nothing when noads
    void ShowBanner();                                   // accepted; no banner is ever shown
    void HideBanner();
    void noadsIapSucss(); // turns adverts off for good (stored)

    // --- requests to the adapter ---
    void RequestInterstitial();     // nothing when noads
    void CreateAndLoadRewardedAd(); // whatever noads says

    // --- events from the adapter (frame thread; the argument is ignored) ---
    void HandleInterstitialSuccess(const std::string& = {});
    void HandleInterstitialError(const std::string& = {});
    void HandleInterstitialClosed(const std::string& = {});
    void HandleRewardedAdLoaded(const std::string& = {});
    void HandleRewardedAdLoadedError(const std::string& = {});
    void HandleRewardedAdClosed(const std::string& = {});
    void HandleRewardedAdReward(const std::string& = {});

private:
    void LogEvent(const char* name) const;
    // Debug screenshot: called once per frame while "A" is held (with --debug), during the update
    // phase; the engine's screen capture (render/ScreenCapture.h) writes the screen once this frame
    // has been drawn. Headless runs have no screen: a held "A" only logs one warning.
    void DebugScreenshot();
};
