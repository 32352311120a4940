/*
 * Exercises the ad network from start-up to closing an advert, with its answers arriving on a
 * worker thread. The fixture starts a network with no latency on a manual clock, and the listeners
 * write each callback into a Recorder as text. A test acts, waits for the worker to go idle, then
 * takes the recorded lines and compares the whole sequence, so missing, extra or misordered
 * callbacks all fail. An advert has to be loaded before it is shown, and Tick moves both its
 * countdown and the manual clock.
 */
#include "adnet/AdNetwork.h"

#include "core/Log.h"
#include "core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace qv::adnet;

namespace {

// Collects what the listeners heard, from whichever thread they ran on.
struct Recorder {
    // Guards events: callbacks add from the worker while the test thread takes.
    std::mutex m;
    std::vector<std::string> events;
    void Add(std::string e) {
        std::lock_guard l(m);
        events.push_back(std::move(e));
    }
    std::vector<std::string> Take() {
        std::lock_guard l(m);
        // Leaves the list empty, so each call returns only what came since the last one.
        return std::exchange(events, {});
    }
};

// Tells a missing message apart from an empty one.
std::string Text(const std::optional<std::string>& m) { return m ? *m : "NULL"; }

// The listeners keep a reference to the recorder, which therefore has to outlive the network that
// calls them.
LoadListener RecordLoad(Recorder& r) {
    return {
        .onError =
            [&r](AdKind k, int code, const std::optional<std::string>& m) {
                r.Add(std::string(AdKindName(k)) + " load error " + std::to_string(code) + " " + Text(m));
            },
        .onLoaded = [&r](AdKind k) { r.Add(std::string(AdKindName(k)) + " loaded"); },
        .onCached = [&r](AdKind k) { r.Add(std::string(AdKindName(k)) + " cached"); },
    };
}

InteractionListener RecordShow(Recorder& r) {
    // Builds one listener per event name. The advert's kind is dropped, so show events read
    // "closed" where load events read "interstitial loaded".
    auto kindEvent = [&r](const char* what) { return [&r, what](AdKind) { r.Add(what); }; };
    // Keeps the code and drops the message, so the show tests compare codes alone.
    auto errorEvent = [&r](const char* what) {
        return [&r, what](AdKind, int code, const std::optional<std::string>&) {
            r.Add(std::string(what) + " " + std::to_string(code));
        };
    };
    return {
        .onShown = kindEvent("shown"),
        .onClosed = kindEvent("closed"),
        .onClicked = kindEvent("clicked"),
        .onDownloadClicked = kindEvent("download clicked"),
        .onVideoCompleted = kindEvent("completed"),
        .onVideoError = errorEvent("video error"),
        .onSkipped = kindEvent("skipped"),
        .onRewardVerify =
            [&r](AdKind, bool verified, int amount, const std::string& name, int code,
                 const std::optional<std::string>&) {
                r.Add(std::string("verify ") + (verified ? "true " : "false ") + std::to_string(amount) + " " + name +
                      " " + std::to_string(code));
            },
        .onError = errorEvent("error"),
    };
}

const std::string kKey = "Zq7SecretMediaKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJK";

// Instant and on a manual clock: nothing in these tests waits for real time.
Settings Fast() {
    Settings s;
    s.clock = ClockMode::Manual;
    s.initLatencySeconds = 0;
    s.loadLatencySeconds = 0;
    s.media.mediaId = 5012345;
    s.media.mediaKey = kKey;
    s.media.clientId = "k3n9x2p7q4w8z1m5t6";
    s.media.channel = "desktop";
    // The same ids appear in the requests below: 11 rewarded, 12 interstitial, 13 banner.
    s.rewardedSpaceId = 11;
    s.interstitialSpaceId = 12;
    s.bannerSpaceId = 13;
    return s;
}

AdRequest RewardRequest() { return {11, "{}", "user-1", "coins", 9}; }

class AdNetworkTest : public ::testing::Test {
protected:
    // May be called again within a test: it replaces the network but keeps the recorder. A failed
    // ASSERT in here leaves only this helper, not the test that called it.
    void Start(Settings s = Fast()) {
        net = std::make_unique<AdNetwork>(s);
        net->Init(s.media, {}, nullptr);
        // Initialisation finishes on the worker, so the flag is read only after waiting.
        ASSERT_TRUE(net->WaitIdle());
        ASSERT_TRUE(net->IsInitialised());
    }
    // Returns an advert that is ready to show, for rewarded videos and interstitials; any other
    // kind would be given the interstitial's request.
    AdHandle LoadedAd(AdKind kind) {
        const AdHandle ad =
            net->CreateAd(kind, kind == AdKind::RewardedVideo ? RewardRequest() : AdRequest{12, "{}", "123"});
        net->Load(ad, RecordLoad(rec));
        EXPECT_TRUE(net->WaitIdle());
        EXPECT_TRUE(net->IsLoaded(ad));
        // Discards the load events, so the next Settle holds only what the test itself caused.
        rec.Take();
        return ad;
    }
    // Waits first, since callbacks still on their way would otherwise slip into the next
    // comparison.
    std::vector<std::string> Settle() {
        EXPECT_TRUE(net->WaitIdle());
        return rec.Take();
    }
    using V = std::vector<std::string>;

    // Members are destroyed in reverse order, so the network goes first, while the recorder and
    // the log capture its worker may use still exist.
    qv::LogCapture cap;
    Recorder rec;
    std::unique_ptr<AdNetwork> net;
};

} // namespace

TEST_F(AdNetworkTest, CallbacksComeFromTheWorkerAndReachGameStateOnlyThroughTheFrameQueue) {
    qv::MainThreadQueue queue;
    const auto testThread = std::this_thread::get_id();
    std::vector<std::string> gameState; // stands in for the ad service: frame thread only
    // Runs on the worker, and checks that it does, then posts the real work to the queue. The text
    // is captured by copy because the parameter is gone by the time the queue drains.
    auto forward = [&](std::string what) {
        EXPECT_NE(std::this_thread::get_id(), testThread);
        EXPECT_EQ(std::this_thread::get_id(), net->WorkerThreadId());
        queue.Post([&, what] {
            EXPECT_TRUE(queue.IsFrameThread());
            gameState.push_back(what);
        });
    };

    const Settings s = Fast();
    net = std::make_unique<AdNetwork>(s);
    // Set up by hand instead of through Start, which passes no initialisation callback.
    net->Init(s.media, {}, [&] { forward("initialised"); });
    ASSERT_TRUE(net->WaitIdle());
    const AdHandle ad = net->CreateAd(AdKind::RewardedVideo, RewardRequest());
    net->Load(ad, {.onLoaded = [&](AdKind) { forward("loaded"); }});
    ASSERT_TRUE(net->WaitIdle());
    // Only two listeners are set, so the network also has to cope with the empty ones, such as
    // onShown and onVideoCompleted.
    net->Show(ad, {.onClosed = [&](AdKind) { forward("closed"); },
                   .onRewardVerify = [&](AdKind, bool v, int, const std::string&, int,
                                         const std::optional<std::string>&) { forward(v ? "reward" : "no reward"); }});
    // The full five-second countdown in one step, which earns the reward.
    net->Tick(5.0);
    net->CloseOverlay();
    ASSERT_TRUE(net->WaitIdle());

    EXPECT_TRUE(gameState.empty()) << "nothing reaches the game before the frame drains";
    queue.Drain();
    // The verdict on the reward comes before the close, so the game knows the result by the time
    // the advert is gone.
    EXPECT_EQ(gameState, (V{"initialised", "loaded", "reward", "closed"}));
}

TEST_F(AdNetworkTest, FailedLoadsCarryOneOfTheConfiguredCodes) {
    Settings s = Fast();
    s.errorRate = 1;
    s.errorCodes = {40002, 777, 50001};
    Start(s);
    std::set<std::string> seen;
    // Forty loads for three codes: if each were equally likely, the chance of missing one would be
    // about 3 in ten million. The set folds repeats together, and comparing it whole also rules
    // out any other code.
    for (int i = 0; i < 40; ++i) {
        net->Load(net->CreateAd(AdKind::Interstitial, {12, "{}", "123"}), RecordLoad(rec));
        for (auto& e : Settle()) seen.insert(e);
    }
    // A code the network has no text for arrives without a message.
    EXPECT_EQ(seen, (std::set<std::string>{"interstitial load error 40002 request timed out",
                                           "interstitial load error 777 NULL",
                                           "interstitial load error 50001 server error"}));
}

TEST_F(AdNetworkTest, FillRateZeroIsNoFillAndOneAlwaysLoads) {
    Settings s = Fast();
    s.fillRate = 0;
    Start(s);
    net->Load(net->CreateAd(AdKind::RewardedVideo, RewardRequest()), RecordLoad(rec));
    EXPECT_EQ(Settle(), V{"rewarded video load error 20001 no advert available for this space"});

    s.fillRate = 1;
    Start(s);
    net->Load(net->CreateAd(AdKind::RewardedVideo, RewardRequest()), RecordLoad(rec));
    // A rewarded video reports loaded and then cached; interstitials and banners report only
    // loaded.
    EXPECT_EQ(Settle(), (V{"rewarded video loaded", "rewarded video cached"}));
}

TEST_F(AdNetworkTest, SameSeedSameOutcomes) {
    // Each call starts a new network, so its random draws begin again from the seed. With these
    // rates a load can fail, find no advert or succeed, and thirty in a row make an identical run
    // from another seed unlikely.
    auto outcomes = [&](std::uint64_t seed) {
        Settings s = Fast();
        s.seed = seed;
        s.fillRate = 0.5;
        s.errorRate = 0.3;
        Start(s);
        V all;
        for (int i = 0; i < 30; ++i) {
            net->Load(net->CreateAd(AdKind::Interstitial, {}), RecordLoad(rec));
            for (auto& e : Settle()) all.push_back(e);
        }
        return all;
    };
    const V a = outcomes(7);
    EXPECT_EQ(a, outcomes(7));
    EXPECT_NE(a, outcomes(8));
}

TEST_F(AdNetworkTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        V whileWatching;
        V onClose;
    };
    // 301 frames come to about 5.017 s. Exactly 300 would rest on rounding, as sixtieths added up
    // may fall just short of 5.
    const std::vector<double> sixtyHz(301, 1.0 / 60);
    // 1 + 1 + 1 + 1 + 0.9 leaves a tenth of a second, which is enough to lose the reward: skipped,
    // then a false verdict with amount 0 and code 30003. The last frame of 1 s in the next case
    // reaches 5 and turns that into 9 coins.
    const Case cases[] = {
        {"closed at once", {}, {}, {"skipped", "verify false 0 coins 30003", "closed"}},
        {"closed at 4.9 s", {1, 1, 1, 1, 0.9}, {}, {"skipped", "verify false 0 coins 30003", "closed"}},
        {"watched 5 s", {1, 1, 1, 1, 1}, {"completed"}, {"verify true 9 coins 0", "closed"}},
        {"watched at 60 frames a second", sixtyHz, {"completed"}, {"verify true 9 coins 0", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const AdHandle ad = LoadedAd(AdKind::RewardedVideo);
        net->Show(ad, RecordShow(rec));
        EXPECT_EQ(Settle(), V{"shown"});
        AdOverlay o = net->Overlay();
        EXPECT_TRUE(o.visible);
        EXPECT_EQ(o.kind, AdKind::RewardedVideo);
        EXPECT_FLOAT_EQ(o.secondsLeft, 5.0f);
        EXPECT_FALSE(o.canClose);
        for (double dt : c.frames) net->Tick(dt);
        EXPECT_EQ(Settle(), c.whileWatching);
        // canClose turns true together with the completed event. CloseOverlay below still closes
        // the advert before then, at the cost of the reward.
        EXPECT_EQ(net->Overlay().canClose, !c.whileWatching.empty());
        net->CloseOverlay();
        EXPECT_EQ(Settle(), c.onClose);
        EXPECT_FALSE(net->Overlay().visible);
    }
}

TEST_F(AdNetworkTest, InterstitialClosesAtOnce) {
    Start();
    const AdHandle ad = LoadedAd(AdKind::Interstitial);
    net->Show(ad, RecordShow(rec));
    const AdOverlay o = net->Overlay();
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.kind, AdKind::Interstitial);
    EXPECT_TRUE(o.canClose);
    net->ClickOverlay();
    net->CloseOverlay();
    // No tick was needed, and neither a skip nor a reward verdict is reported for this kind.
    EXPECT_EQ(Settle(), (V{"shown", "clicked", "closed"}));
    EXPECT_FALSE(net->Overlay().visible);
}

TEST_F(AdNetworkTest, ShowingWhatIsNotLoadedReportsAnErrorAndShowsNothing) {
    Start();
    // Created but never loaded.
    net->Show(net->CreateAd(AdKind::RewardedVideo, RewardRequest()), RecordShow(rec));
    net->Show(net->CreateAd(AdKind::Interstitial, {}), RecordShow(rec));
    // Same code, different listener: a rewarded video reports through onVideoError, an
    // interstitial through onError.
    EXPECT_EQ(Settle(), (V{"video error 30001", "error 30001"}));
    EXPECT_FALSE(net->Overlay().visible);

    // Shown once already.
    const AdHandle inter = LoadedAd(AdKind::Interstitial);
    net->Show(inter, RecordShow(rec));
    net->CloseOverlay();
    Settle();
    // A loaded advert is good for one showing, so the second attempt gets the code for an advert
    // that was never loaded.
    net->Show(inter, RecordShow(rec));
    EXPECT_EQ(Settle(), V{"error 30001"});

    // Another advert is up.
    const AdHandle video = LoadedAd(AdKind::RewardedVideo);
    const AdHandle second = LoadedAd(AdKind::Interstitial);
    net->Show(video, RecordShow(rec));
    // This one is loaded, so only the advert already on screen stands in its way: 30002 instead of
    // 30001, and the first stays up.
    net->Show(second, RecordShow(rec));
    EXPECT_EQ(Settle(), (V{"shown", "error 30002"}));
    EXPECT_EQ(net->Overlay().kind, AdKind::RewardedVideo);
}

TEST_F(AdNetworkTest, LatencyFollowsTheManualClockAndDisposeDropsPendingCallbacks) {
    Settings s = Fast();
    s.loadLatencySeconds = 2;
    Start(s);
    const AdHandle kept = net->CreateAd(AdKind::Interstitial, {});
    const AdHandle dropped = net->CreateAd(AdKind::Interstitial, {});
    net->Load(kept, RecordLoad(rec));
    net->Load(dropped, RecordLoad(rec));
    net->Dispose(dropped);
    // 1.9 s is short of the 2 s latency, so nothing may arrive yet. The tick of 0.2 brings the
    // clock to 2.1, and only the advert that was kept reports.
    net->AdvanceClock(1.9);
    EXPECT_EQ(Settle(), V{});
    net->Tick(0.2); // the game's frames move the manual clock too
    EXPECT_EQ(Settle(), V{"interstitial loaded"});
    EXPECT_FALSE(net->IsLoaded(dropped));

    // Disposing of a showing advert takes it off the screen without callbacks.
    net->Show(kept, RecordShow(rec));
    net->Dispose(kept);
    Settle();
    EXPECT_FALSE(net->Overlay().visible);
    // With nothing on screen, closing is a no-op and reports no event.
    net->CloseOverlay();
    EXPECT_EQ(Settle(), V{});
}

TEST_F(AdNetworkTest, SteadyClockDeliversAfterRealLatency) {
    Settings s = Fast();
    s.clock = ClockMode::Steady;
    s.loadLatencySeconds = 0.002;
    Start(s);
    net->Load(net->CreateAd(AdKind::Interstitial, {}), RecordLoad(rec));
    V got;
    // Going idle does not mean the real 2 ms have passed, so the test polls once a millisecond and
    // stops at the first event, giving up after 1000 tries.
    for (int i = 0; i < 1000 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        got = Settle();
    }
    EXPECT_EQ(got, V{"interstitial loaded"});
}

TEST_F(AdNetworkTest, InitialisationIsAsynchronousAndGatesLoads) {
    Settings s = Fast();
    s.initLatencySeconds = 1;
    // Start is not used, because it insists that initialisation has already finished.
    net = std::make_unique<AdNetwork>(s);
    net->Load(net->CreateAd(AdKind::Interstitial, {}), RecordLoad(rec));
    EXPECT_EQ(Settle(), V{"interstitial load error 30004 network is not initialised"});

    net->Init(s.media, {}, [&] { rec.Add("init 1"); });
    net->Init(s.media, {}, [&] { rec.Add("init 2"); }); // joins the one under way
    EXPECT_EQ(Settle(), V{});
    EXPECT_FALSE(net->IsInitialised());
    net->AdvanceClock(1);
    // Both callers are told when the one second is up, in the order they asked.
    EXPECT_EQ(Settle(), (V{"init 1", "init 2"}));
    EXPECT_TRUE(net->IsInitialised());
    net->Init(s.media, {}, [&] { rec.Add("init 3"); });
    // Once initialised, a further Init is answered without moving the clock.
    EXPECT_EQ(Settle(), V{"init 3"});
}

TEST_F(AdNetworkTest, BannerShowsAndHides) {
    Start();
    const AdHandle ad = net->CreateAd(AdKind::Banner, {13, "{}", "123"});
    net->Load(ad, RecordLoad(rec));
    EXPECT_EQ(Settle(), V{"banner loaded"});
    net->SetBannerLayout(ad, 0, 0);
    net->Show(ad, RecordShow(rec));
    EXPECT_EQ(Settle(), V{"shown"});
    EXPECT_TRUE(net->Banner().visible);
    EXPECT_FALSE(net->Overlay().visible) << "a banner is not a full-screen advert";
    net->Dispose(ad);
    // Read without waiting for the worker: Dispose takes the banner down before it returns.
    EXPECT_FALSE(net->Banner().visible);
}

TEST_F(AdNetworkTest, TheAppKeyIsNeverLogged) {
    // Debug lines on, a malformed key check, a full load/show/close cycle: the key appears nowhere.
    Settings s = Fast();
    // Debug lines give the key more chances to appear. The check for "showing rewarded video"
    // below proves they were written, so the search does not pass on an empty log.
    s.media.debugLog = true;
    Start(s);
    const AdHandle ad = LoadedAd(AdKind::RewardedVideo);
    net->Show(ad, RecordShow(rec));
    net->Tick(5);
    net->CloseOverlay();
    Settle();
    // Destroys the network here so that anything it logs on the way out is searched too.
    net.reset();

    Settings bad = Fast();
    // 41 characters ending in "!", wrong in both length and alphabet, but still starting with the
    // 20 characters the search looks for.
    bad.media.mediaKey = kKey.substr(0, 40) + "!";
    AdNetwork other(bad);
    other.Init(bad.media, {}, nullptr);
    ASSERT_TRUE(other.WaitIdle());

    EXPECT_TRUE(cap.Contains("app key is not 64 letters and digits"));
    EXPECT_TRUE(cap.Contains("showing rewarded video")) << "debug lines were on";
    for (auto& line : cap.messages) EXPECT_EQ(line.find(kKey.substr(0, 20)), std::string::npos) << line;
}
