#pragma once
// The game's own advert network, in place of a platform SDK: it initialises asynchronously,
// loads and shows rewarded videos, interstitials and banners, and calls every listener from its
// own worker thread, as a network SDK does. Whoever listens must hand the news to the frame
// thread (MainThreadQueue) before touching game state.
//
// A shown rewarded video or interstitial is a full-screen overlay: the UI draws Overlay(), the
// player (or a test) closes it with CloseOverlay(), and Tick() runs its countdown with the frames.
//
//   AdNetwork net(LoadSettings(dataDir));
//   net.Init(media, PrivacyController{}, [] { /* worker thread */ });
//   AdHandle ad = net.CreateAd(AdKind::RewardedVideo, {spaceId, "{}", userId, "coins", 9});
//   net.Load(ad, {.onLoaded = ..., .onError = ...});
//   net.Show(ad, {.onRewardVerify = ..., .onClosed = ...});
#include "adnet/AdNetworkSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace qv::adnet {

enum class AdKind { RewardedVideo, Interstitial, Banner };
const char* AdKindName(AdKind kind); // "rewarded video", "interstitial", "banner"

// Codes of the network's own faults (the configured error codes are drawn for failed loads).
inline constexpr int kErrorNoFill = 20001;      // the network had no advert for the request
inline constexpr int kErrorNotLoaded = 30001;   // show of an advert that is not (or no longer) loaded
inline constexpr int kErrorOverlayBusy = 30002; // show while another full-screen advert is up
inline constexpr int kErrorSkipped = 30003;     // reward verification of a video closed early
inline constexpr int kErrorNotInitialised = 30004;

// The answers the network gets when it asks what it may do on this device.
struct PrivacyController {
    bool mayUseLocation = false;
    std::optional<std::pair<double, double>> location = {}; // latitude, longitude
    bool mayReadPhoneState = true;
    std::string imei = {}; // supplied device IMEI ("" = none)
    bool mayReadWifiState = true;
    bool mayWriteExternalStorage = true;
    bool mayReadDeviceId = true;
    bool mayReadInstalledApps = true;
    std::optional<std::string> advertisingId = {};
    std::optional<std::string> customUser = {};
};

struct AdRequest {
    std::int64_t spaceId = 0;
    std::string extra = "{}"; // JSON text passed through
    std::string userId = {};
    std::string rewardName = {}; // rewarded videos only
    int rewardCount = 0;         // rewarded videos only
};

using AdHandle = std::uint64_t;
inline constexpr AdHandle kNoAd = 0;

// A missing message is std::nullopt (the network sends none for codes it has no text for).
using ErrorCallback = std::function<void(AdKind, int code, const std::optional<std::string>& message)>;
using KindCallback = std::function<void(AdKind)>;
using RewardCallback = std::function<void(AdKind, bool verified, int amount, const std::string& name, int code,
                                          const std::optional<std::string>& message)>;

// Every member may be left empty. All run on the network's worker thread.
struct LoadListener {
    ErrorCallback onError = {};
    KindCallback onLoaded = {};
    KindCallback onCached = {}; // rewarded videos: the video is ready to play offline
};

struct InteractionListener {
    KindCallback onShown = {};
    KindCallback onClosed = {};
    KindCallback onClicked = {};
    KindCallback onDownloadClicked = {}; // banners
    KindCallback onVideoCompleted = {};  // rewarded videos: the countdown ran out
    ErrorCallback onVideoError = {};     // rewarded videos: could not play
    KindCallback onSkipped = {};         // rewarded videos: closed before the end
    RewardCallback onRewardVerify = {};  // rewarded videos: verified only when watched to the end
    ErrorCallback onError = {};          // interstitials and banners: could not show
};

// The full-screen advert as the player sees it.
struct AdOverlay {
    bool visible = false;
    AdKind kind = AdKind::Interstitial;
    float secondsLeft = 0; // of a rewarded video's countdown
    bool canClose = false; // closing now completes the advert (a rewarded video pays)
    std::string title = {};
};

struct BannerView {
    bool visible = false;
    int baseline = 0;
    int offset = 0;
};

class AdNetwork {
public:
    explicit AdNetwork(Settings settings);
    // Stops the worker; callbacks not yet delivered are dropped.
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Starts initialisation; `onDone` runs on the worker once it is done. A call while one is
    // under way joins it; a call after it is done runs `onDone` again without re-initialising.
    void Init(const MediaConfig& media, const PrivacyController& privacy, std::function<void()> onDone);
    bool IsInitialised() const;
    // A desktop asks the player for nothing; logged so the call is visible.
    void RequestPermissionIfNecessary();
    PrivacyController Privacy() const;

    // Advert objects, by handle. A call with a disposed or unknown handle is logged and ignored.
    // Showing an advert that is not loaded (still loading, failed, already shown) reports
    // kErrorNotLoaded to the listener: onVideoError for rewarded videos, onError otherwise.
    // An advert is shown once; load a new one for the next showing.
    AdHandle CreateAd(AdKind kind, const AdRequest& request);
    void Load(AdHandle ad, LoadListener listener); // the outcome is drawn now, delivered after the latency
    void Show(AdHandle ad, InteractionListener listener);
    void SetBannerLayout(AdHandle ad, int baseline, int offset);
    void Dispose(AdHandle ad); // drops its pending callbacks; takes its overlay or banner down
    bool IsLoaded(AdHandle ad) const;

    // --- what the player sees (frame thread) ---
    AdOverlay Overlay() const;
    BannerView Banner() const;
    // Runs the overlay countdown; in manual clock mode also moves the network's clock and waits
    // until the worker has run every job then due (on the manual clock it runs them only then).
    void Tick(double dt);
    void CloseOverlay(); // accepted at any time; a rewarded video closed early is skipped and pays nothing
    void ClickOverlay(); // the player tapped the advert itself

    // --- for tests and the headless runner ---
    void AdvanceClock(double seconds); // manual clock mode only
    // Blocks until every callback that is due has been delivered (later ones do not count).
    // False if that took longer than `timeoutSeconds`.
    bool WaitIdle(double timeoutSeconds = 5.0);
    std::thread::id WorkerThreadId() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qv::adnet
