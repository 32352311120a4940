#pragma once
// The adapter over our advert network: initialises it with the game's media settings and privacy
// answers, loads and shows one advert of each kind, and turns the network's callbacks into the
// ad service's events. The network calls back from its own worker thread; every callback is
// handed to the frame thread (MainThreadQueue) before it touches the game.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adnet/AdNetwork.h"
#include "scene/Node.h"

class AdOverlayView;

class AdNetworkManager : public qv::Component {
    QV_COMPONENT(AdNetworkManager)
public:
    AdNetworkManager() = default;
    // A copy shares nothing: it makes its own network when it wakes.
    AdNetworkManager(const AdNetworkManager& other) : qv::Component(other) {}
    ~AdNetworkManager() override;

    static AdNetworkManager* _instance;
    static std::thread::id mainThreadId; // the thread that woke the adapter; for log lines only
    // "key=value" overrides of <data dir>/adnet.json (see adnet/AdNetworkSettings.h); set by the
    // composition root before the scene begins.
    static std::vector<std::string> settingsOverrides;

    static constexpr const char* kRewardName = "reward";
    static constexpr int kRewardCount = 9;
    static constexpr const char* kPlainUserId = "123"; // interstitials and banners are not tied to the player

    qv::adnet::AdHandle _netRewardAd = qv::adnet::kNoAd;
    qv::adnet::AdHandle _netInterstitialAd = qv::adnet::kNoAd;
    qv::adnet::AdHandle _netBannerAd = qv::adnet::kNoAd;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Init();
    void InitFinsh();
    void RequestPermission();

    // Loads dispose of the previous advert of their kind first. Before initialisation they
    // initialise again and wait frame by frame, without limit, until the network is ready.
    void LoadRewardVideoAd();
    void LoadInterstitialAd();
    void LoadBannerAd();
    // Plays are logged and dropped before initialisation or when no advert of the kind exists.
    void PlayRewardVideoAd();
    void PlayInterstitialAd();
    void PlayBannerAd();
    void DisposeBannerAd();

    // The player's side of the full-screen advert (the overlay view's buttons).
    void CloseOverlay();
    void ClickOverlay();

    // Manual clock only: waits until every callback that is due has reached the frame queue, so
    // the next Drain sees the same callbacks on every run. The runner calls it before draining.
    static void SettleCallbacks();

    qv::adnet::AdNetwork* network() const { return net_.get(); }
    const qv::adnet::Settings& settings() const { return settings_; }
    AdOverlayView* overlayView() const;

private:
    void Load(qv::adnet::AdKind kind);
    void CreateAndLoad(qv::adnet::AdKind kind);
    void Play(qv::adnet::AdKind kind);
    qv::adnet::AdHandle& Slot(qv::adnet::AdKind kind);
    qv::adnet::LoadListener LoadListenerFor(qv::adnet::AdKind kind, qv::adnet::AdHandle ad);
    qv::adnet::InteractionListener InteractionListenerFor(qv::adnet::AdKind kind);

    std::unique_ptr<qv::adnet::AdNetwork> net_;
    qv::adnet::Settings settings_;
    bool waitingForInit_[3] = {false, false, false}; // per kind: a load resumes once initialised
    // Per kind: the advert on screen, until its close; a reload meanwhile waits for that close.
    qv::adnet::AdHandle showing_[3] = {qv::adnet::kNoAd, qv::adnet::kNoAd, qv::adnet::kNoAd};
    qv::Ref<qv::Node> overlay_;
};
