/*
 * Checks what the ad service decides: when it asks for adverts, when it shows them and which
 * callback it pays. A load request is counted by the log line the adapter writes for it. The
 * service's waits differ by cause: 15 s after start, none after an advert closes, 60 s after a
 * failed load; the adapter adds a first load of its own when the network comes up. The last test
 * concerns screenshots taken while A is held with debugging on.
 */
#include "AdsFixture.h"

#include "Manager/ConfigureManager.h"
#include "render/ScreenCapture.h"

namespace {
const char* kLoadVideo = "AdNetworkManager: load rewarded video |";
const char* kLoadInterstitial = "AdNetworkManager: load interstitial |";
} // namespace

TEST_F(AdsFixture, TheStoredFlagReadsOneAsNoAdvertsAndAnythingElseAsAdverts) {
    struct Case {
        const char* stored;
        bool noads;
    };
    for (const Case c :
         {Case{nullptr, false}, Case{"0", false}, Case{"1", true}, Case{"2", false}, Case{"text 1", false}}) {
        qv::Prefs::DeleteAll();
        // This marker stores the string "1", not the number. The flag stays false, so the type of
        // the stored value matters as well as its text.
        if (c.stored && std::string(c.stored) == "text 1") qv::Prefs::SetString(AdsMananger::noadsIapSucssKey, "1");
        else if (c.stored) qv::Prefs::SetInt(AdsMananger::noadsIapSucssKey, std::stoi(c.stored));
        Build();
        EXPECT_EQ(ads->noads, c.noads) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(ads->gameObject()->name, "AdsMananger");
        EXPECT_FLOAT_EQ(ads->interstitialAdreloadCd, 15);
        EXPECT_FLOAT_EQ(ads->rewardedAdReloadCd, 15);
        // The next case needs a new service, since the stored flag is read when one starts.
        scene.reset();
    }
    qv::Prefs::DeleteAll();
    Build();
    ads->noadsIapSucss();
    EXPECT_TRUE(ads->noads);
    // Read by its literal name, so a change to the key's text, which would orphan values already
    // stored, fails here.
    EXPECT_EQ(qv::Prefs::GetInt("noadsIapSucssKey"), 1);
}

TEST_F(AdsFixture, NoAdsSuppressesInterstitialsWhileRewardedVideosStillPay) {
    qv::Prefs::SetInt("noadsIapSucssKey", 1);
    Build();
    Run(20); // past the network's own first loads and the service's 15 s cool-downs
    EXPECT_TRUE(ads->InterstitialIsLoad) << "the adapter loads one as soon as the network is up";
    EXPECT_EQ(Count(kLoadInterstitial), 1) << "the service itself asks for none";
    EXPECT_EQ(Count(kLoadVideo), 2) << "the adapter's first load and the service's at 15 s";

    ads->ShowInterstitial();
    Run(0.5);
    EXPECT_FALSE(Overlay().visible);
    EXPECT_EQ(Count("play interstitial"), 0);

    int paid = 0;
    ads->ShowRewardedAd([&] { ++paid; });
    Run(0.1);
    ASSERT_TRUE(Overlay().visible);
    EXPECT_EQ(Overlay().kind, qv::adnet::AdKind::RewardedVideo);
    Run(5);
    Tap(View()->Btn_Close->gameObject());
    Run(0.1);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsFixture, TwoRequestsBeforeARewardRunOnlyTheSecondCallback) {
    Build();
    Run(2);
    ASSERT_TRUE(ads->RewardedAdIsLoad);
    std::vector<std::string> paid;
    // The service holds one pending callback. The second request overwrites the first, and the
    // single reward runs whatever is stored.
    ads->ShowRewardedAd([&] { paid.push_back("first"); });
    ads->ShowRewardedAd([&] { paid.push_back("second"); });
    Run(5.2);
    adapter->CloseOverlay();
    Run(0.1);
    EXPECT_EQ(paid, std::vector<std::string>{"second"});
    EXPECT_EQ(Count("AdsMananger: HandleRewardedAdReward"), 1);
}

TEST_F(AdsFixture, AVideoClosedWithoutARewardPaysNothingAndAsksForANewOneAtOnce) {
    Build();
    Run(2);
    ASSERT_TRUE(ads->RewardedAdIsLoad);
    int paid = 0;
    ads->ShowRewardedAd([&] { ++paid; });
    Run(1);
    const int loadsBefore = Count(kLoadVideo);
    adapter->CloseOverlay(); // two seconds into a five-second video
    // The close reaches the service at the next drain, and the new request goes out with it.
    for (int i = 0; i < 3 && Count("HandleRewardedAdClosed") == 0; ++i) Frame();
    ASSERT_EQ(Count("HandleRewardedAdClosed"), 1);
    EXPECT_EQ(Count(kLoadVideo), loadsBefore + 1);
    EXPECT_FALSE(ads->RewardedAdIsLoad);
    // A close sets the wait to zero, so the request goes out without another 15 s cool-down.
    EXPECT_FLOAT_EQ(ads->rewardedAdReloadCd, 0);
    Run(1.5);
    EXPECT_TRUE(ads->RewardedAdIsLoad) << "the new video loaded";
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Count("HandleRewardedAdReward"), 0);
}

TEST_F(AdsFixture, ALoadErrorAtSecondFiveIsRetriedAtSixtyFiveNotFifteen) {
    // Every load fails; the network is up at 4 s and answers 1 s later.
    Build({"error_rate=1", "init_latency=4", "load_latency=1"});
    std::vector<double> video, interstitial;
    for (int i = 0; i < 70 * 60; ++i) {
        // Counting before and after the frame gives each request the time of the frame that made
        // it.
        const int v = Count(kLoadVideo), s = Count(kLoadInterstitial);
        Frame();
        if (Count(kLoadVideo) > v) video.push_back(qv::Time::time());
        if (Count(kLoadInterstitial) > s) interstitial.push_back(qv::Time::time());
    }
    for (const auto& [name, times] : {std::pair{"rewarded video", video}, std::pair{"interstitial", interstitial}}) {
        ASSERT_EQ(times.size(), 2u) << name;
        EXPECT_NEAR(times[0], 4.0, 0.05) << name << ": the adapter's first load";
        EXPECT_NEAR(times[1], 65.0, 0.1) << name << ": 60 s after the error at 5 s";
    }
    // The retry at 65 s fails at 66 s, giving the second error. The next would start at 126 s,
    // after the 70 s run.
    EXPECT_EQ(Count("HandleRewardedAdLoadedError"), 2);
    EXPECT_EQ(Count("HandleInterstitialError"), 2);
    EXPECT_FALSE(ads->RewardedAdIsLoad);
}

TEST_F(AdsFixture, AnInterstitialIsShownOnRequestAndReloadedWhenClosed) {
    Build();
    Run(2);
    ASSERT_TRUE(ads->InterstitialIsLoad);
    ads->ShowInterstitial();
    Run(0.1);
    ASSERT_TRUE(Overlay().visible);
    EXPECT_EQ(Overlay().kind, qv::adnet::AdKind::Interstitial);
    const int loads = Count(kLoadInterstitial);
    Tap(View()->Btn_Close->gameObject());
    Run(0.1);
    EXPECT_FALSE(Overlay().visible);
    // The new load needs 1 s and about 0.13 s have passed, so the request is out but the flag is
    // still down.
    EXPECT_FALSE(ads->InterstitialIsLoad);
    EXPECT_EQ(Count(kLoadInterstitial), loads + 1);
    ads->ShowBanner();
    ads->HideBanner();
    EXPECT_FALSE(adapter->network()->Banner().visible) << "the game shows no banners";
}

TEST_F(AdsFixture, HoldingAWithDebugKeysWritesAScreenshotNamedByTheLocalTime) {
    Build();
    qv::platform::SetLocalNow(*qv::DateTime::Parse("2026-12-23 14:05:09"));
    std::vector<std::string> written;
    // Sends a key press, then frames - 1 frames with the key held, and then the release.
    auto holdA = [&](int frames) {
        Frame({{qv::InputEvent::Key, {}, "A"}});
        for (int i = 1; i < frames; ++i) Frame();
        Frame({{qv::InputEvent::KeyUp, {}, "A"}});
    };
    struct Case {
        bool debug;
        bool hook;
        int warnings;
    };
    for (const Case c : {Case{false, true, 0}, Case{true, false, 1}, Case{true, true, 0}}) {
        ConfigureManager::debugEnabled = c.debug;
        qv::SetScreenCapturer(nullptr);
        if (c.hook)
            qv::SetScreenCapturer([&](const std::string& path) {
                written.push_back(path);
                return true;
            });
        written.clear();
        const int warned = Count("screenshots need the window build");
        holdA(3);
        holdA(2); // a second hold without a hook warns no more
        // One picture for each held frame and none on release: 3 + 2 = 5.
        EXPECT_EQ(written.size(), c.hook && c.debug ? 5u : 0u) << c.debug << c.hook;
        EXPECT_LE(Count("screenshots need the window build") - warned, c.warnings);
    }
    // The vector holds the paths from the last case, the one with both the hook and debugging on.
    // The clock is pinned, so the name starts with 20261223140509.
    EXPECT_EQ(written.front(), dir + "/20261223140509000.png");
    ConfigureManager::debugEnabled = false;
    // The hook refers to the local vector, so it must not outlive this test.
    qv::SetScreenCapturer(nullptr);
    qv::platform::ResetClock();
}
