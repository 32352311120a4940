/*
 * Runs the ad service and the network adapter together and checks what passes between them. News
 * starts on the network's worker thread, waits in the frame queue, and changes the service's flags
 * or pays a reward when the frame thread drains it. With the fixture's timings the network is up
 * at 0.5 s and the first loads finish at 1.5 s, so Run(2) after Build leaves both adverts ready.
 * The runner test builds a whole GameHost instead, and the option test needs neither.
 */
#include "AdsFixture.h"

#include <thread>

#include "GameHost.h"
#include "Options.h"

TEST_F(AdsFixture, NetworkCallbacksReachTheGameOnlyOnTheFrameThread) {
    Build();
    const std::thread::id frameThread = std::this_thread::get_id();
    qv::MainThreadQueue& queue = qv::MainThreadQueue::Frame();
    // Frame by frame: once the network has delivered what is due, the news waits in the queue and
    // the service has not changed; it changes only while this thread drains.
    bool sawNewsWaiting = false;
    // 120 frames are 2 s. The video is due at 1.5 s, about frame 90, so the limit is reached just
    // when the news fails to arrive.
    for (int i = 0; i < 120 && !ads->RewardedAdIsLoad; ++i) {
        qv::Input::BeginFrame({});
        // The fixture's Frame is spelled out here so that the queue can be inspected between
        // settling and draining.
        AdNetworkManager::SettleCallbacks();
        const bool before = ads->RewardedAdIsLoad;
        const size_t waiting = queue.Pending();
        queue.Drain();
        if (!before && ads->RewardedAdIsLoad) sawNewsWaiting = waiting > 0;
        scene->Frame(kDt);
    }
    ASSERT_TRUE(ads->RewardedAdIsLoad);
    EXPECT_TRUE(sawNewsWaiting);

    std::thread::id paidOn;
    ads->ShowRewardedAd([&] { paidOn = std::this_thread::get_id(); });
    Run(5.2);
    adapter->CloseOverlay();
    Run(0.1);
    EXPECT_EQ(paidOn, frameThread) << "the reward ran off the frame thread";
    EXPECT_EQ(Count("arrived off the frame thread"), 0);
    // The adapter's lines say where the network called from: its worker.
    EXPECT_EQ(Count("rewarded video loaded (on thread"), 1);
    // There must be as many lines saying the thread is not the main one as lines naming a thread.
    // The check below keeps zero against zero from passing.
    EXPECT_EQ(Count("not the main thread"), Count("(on thread"));
    EXPECT_GT(Count("not the main thread"), 3);
}

TEST_F(AdsFixture, ARewardVerificationWithTheVerifiedFlagFalsePaysNothing) {
    Build();
    Run(2);
    int paid = 0;
    ads->ShowRewardedAd([&] { ++paid; });
    Run(1);
    adapter->CloseOverlay(); // early: the network verifies nothing
    Run(0.2);
    EXPECT_EQ(paid, 0);
    // The network still calls back for an unearned reward, with verified false. The adapter logs
    // it and stops it there, so the service's reward handler does not run.
    EXPECT_EQ(Count("reward verification: verified false, amount 0, name reward, code 30003, message video closed "
                    "before the end"),
              1);
    EXPECT_EQ(Count("HandleRewardedAdReward"), 0);
}

TEST_F(AdsFixture, PlaysWithoutAnAdvertAreLoggedAndDropped) {
    Build();
    adapter->PlayRewardVideoAd(); // before initialisation
    EXPECT_EQ(Count("play rewarded video: initialise the network first"), 1);
    // 33 frames: past the 0.5 s start but well before the loads are answered at 1.5 s.
    Run(0.55); // initialised, the first loads issued and not yet answered
    ASSERT_TRUE(adapter->network()->IsInitialised());
    adapter->_netRewardAd = qv::adnet::kNoAd; // as if nothing had been loaded
    adapter->PlayRewardVideoAd();
    EXPECT_TRUE(log.Contains("rewarded video is not loaded and cannot play"));
    Run(2);
    EXPECT_FALSE(Overlay().visible);
    EXPECT_FALSE(ads->RewardedAdIsLoad) << "news of the forgotten advert is stale";
    EXPECT_EQ(Count("is for a disposed advert; ignored"), 2) << "its loaded and cached news";
}

TEST_F(AdsFixture, ASecondLoadDisposesTheFirstAdvertAndItsNewsIsIgnored) {
    Build();
    Run(2);
    ASSERT_TRUE(ads->InterstitialIsLoad);
    const qv::adnet::AdHandle first = adapter->_netInterstitialAd;
    adapter->LoadInterstitialAd();
    EXPECT_NE(adapter->_netInterstitialAd, first);
    EXPECT_FALSE(adapter->network()->IsLoaded(first));
    adapter->PlayInterstitialAd(); // the new one has not loaded yet: the network refuses it
    Run(0.1);
    EXPECT_FALSE(Overlay().visible);
    EXPECT_TRUE(log.Contains("interstitial error 30001"));
    Run(1.5);
    adapter->PlayInterstitialAd();
    Run(0.1);
    EXPECT_TRUE(Overlay().visible);
}

TEST_F(AdsFixture, TheOverlayShowsTheCountdownAndClosesOnlyOnceTheVideoHasPaid) {
    Build();
    Run(2);
    AdOverlayView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Ga_Panel->activeSelf());
    int paid = 0;
    ads->ShowRewardedAd([&] { ++paid; });
    Frame();
    ASSERT_TRUE(view->Ga_Panel->activeSelf());
    EXPECT_EQ(view->Txt_Countdown->Shown(), "广告 5");
    EXPECT_FALSE(view->Btn_Close->interactable);
    Tap(view->Btn_Close->gameObject()); // a tap on a disabled close button does nothing
    EXPECT_TRUE(Overlay().visible);
    Run(2);
    // One frame, two for the tap and 120 here make 2.05 s. The 2.95 s left show as 3 and are not
    // cut down to 2.
    EXPECT_EQ(view->Txt_Countdown->Shown(), "广告 3");
    qv::Time::SetTimeScale(0); // the pause panel: the advert counts down all the same
    Run(3);
    EXPECT_TRUE(view->Btn_Close->interactable);
    Tap(view->Btn_Close->gameObject());
    Run(0.1);
    EXPECT_FALSE(view->Ga_Panel->activeSelf());
    EXPECT_EQ(paid, 1);
    qv::Time::SetTimeScale(1);
}

TEST_F(AdsFixture, TheMediaKeyIsNeverLogged) {
    const std::string key = "Zq7SecretMediaKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJK";
    Build({"app_key=" + key, "debug_log=true"});
    Run(2);
    ads->ShowRewardedAd([] {});
    Run(5.2);
    adapter->CloseOverlay();
    Run(0.2);
    // Searching for the first 16 characters also catches a line that prints a shortened key.
    for (auto& m : log.messages) EXPECT_EQ(m.find(key.substr(0, 16)), std::string::npos) << m;
}

TEST_F(AdsFixture, TheRunnerDrainsTheQueueAndRunsTheNetworkOnTheFrameClock) {
    qv::app::Options o;
    o.mode = qv::app::Options::Mode::Headless;
    o.dataDir = dir;
    o.contentDir = QUELVAR_SOURCE_DIR "/content";
    o.adnet = {"load_latency=1"};
    // The host has its own scene. Build is not called, so the fixture's scene, ads and adapter
    // stay null, and Frame, Overlay and View must not be used here.
    qv::app::GameHost host(o);
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    ASSERT_NE(AdsMananger::Instance, nullptr);
    // The host puts clock=manual ahead of the entries given in the options, which ties the
    // network's time to the frames.
    EXPECT_EQ(AdNetworkManager::settingsOverrides, (std::vector<std::string>{"clock=manual", "load_latency=1"}));
    for (int i = 0; i < 80; ++i) host.Frame({}, kDt); // 1.33 s: initialised at 0.5, not yet loaded
    EXPECT_FALSE(AdsMananger::Instance->RewardedAdIsLoad);
    // 110 frames in all are 1.83 s, past the 1.5 s at which the loads finish.
    for (int i = 0; i < 30; ++i) host.Frame({}, kDt);
    EXPECT_TRUE(AdsMananger::Instance->RewardedAdIsLoad);
    EXPECT_TRUE(AdsMananger::Instance->InterstitialIsLoad);
    EXPECT_NE(host.scene().FindAnywhere("AdsMananger"), nullptr);
    EXPECT_NE(host.scene().FindAnywhere("Analytics"), nullptr);
}

TEST(AdnetOption, KeyValuePairsAreKeptInOrderAndMalformedOnesRefused) {
    auto parse = [](std::vector<std::string> args) {
        // Done before any pointer is taken, since an insert can move the strings that argv points
        // into.
        args.insert(args.begin(), "quelvar");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return qv::app::ParseOptions(int(argv.size()), argv.data());
    };
    const auto good = parse({"--headless", "--adnet", "fill_rate=0.5", "--adnet", "channel=desktop"});
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.options.adnet, (std::vector<std::string>{"fill_rate=0.5", "channel=desktop"}));
    for (const char* bad : {"fill_rate", "=0.5"})
        EXPECT_NE(parse({"--adnet", bad}).error.find("--adnet"), std::string::npos);
    EXPECT_EQ(parse({"--adnet"}).error, "--adnet needs a value");
}

TEST_F(AdsFixture, AReloadWhileTheVideoIsOnScreenKeepsItsRewardAndCloseExactlyOnce) {
    Build();
    Run(2);
    ASSERT_TRUE(ads->RewardedAdIsLoad);
    int paid = 0;
    ads->ShowRewardedAd([&] { ++paid; });
    Run(1);
    const qv::adnet::AdHandle shown = adapter->_netRewardAd;
    adapter->LoadRewardVideoAd(); // the start-up reload falling due mid-video
    // An advert on screen is not replaced: with a new handle here, the reward and close of the
    // running video would count as stale news. An idle advert, by contrast, is disposed by a
    // second load.
    EXPECT_EQ(adapter->_netRewardAd, shown);
    EXPECT_TRUE(Overlay().visible);
    Run(4.5);
    adapter->CloseOverlay();
    Run(0.2);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Count("HandleRewardedAdClosed"), 1);
    Run(1.5); // the close loads the next video
    EXPECT_NE(adapter->_netRewardAd, shown);
    EXPECT_TRUE(ads->RewardedAdIsLoad);
}
