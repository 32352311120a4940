/*
 * Checks a queue that carries work from other threads to the frame thread, which is the
 * constructing thread until BindToCurrentThread names another. Post only stores a task; Drain,
 * called on the frame thread, runs what was waiting when it began and returns how many ran.
 */
#include "core/MainThreadQueue.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using qv::MainThreadQueue;

TEST(MainThreadQueue, TasksFromOtherThreadsRunOnTheFrameThreadInPostingOrder) {
    MainThreadQueue q;
    const auto frame = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(3); // per poster, touched only on the frame thread
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([&, t] {
            EXPECT_FALSE(q.IsFrameThread());
            for (int i = 0; i < 100; ++i)
                q.Post([&, t, i] {
                    EXPECT_EQ(std::this_thread::get_id(), frame);
                    seen[t].push_back(i);
                });
        });
    // Joining first means all 300 posts are in before Drain counts them. Order is checked within
    // each poster only, as the threads interleave freely.
    for (auto& p : posters) p.join();
    for (auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before Drain";
    EXPECT_TRUE(q.IsFrameThread());
    EXPECT_EQ(q.Drain(), 300u);
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), 100u);
        for (int i = 0; i < 100; ++i) EXPECT_EQ(s[i], i);
    }
}

TEST(MainThreadQueue, TaskPostedDuringDrainWaitsForTheNextFrame) {
    MainThreadQueue q;
    std::vector<std::string> log;
    q.Post([&] {
        log.push_back("a");
        q.Post([&] { log.push_back("b"); });
    });
    EXPECT_EQ(q.Drain(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    // Leaving "b" for a second Drain means a task that keeps posting itself cannot hold up one
    // frame for ever.
    EXPECT_EQ(q.Drain(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(MainThreadQueue, DrainOffTheFrameThreadRunsNothing) {
    MainThreadQueue q;
    bool ran = false;
    q.Post([&] { ran = true; });
    qv::LogCapture cap;
    std::thread([&] { EXPECT_EQ(q.Drain(), 0u); }).join();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(cap.Contains("off the frame thread"));

    // Binding to a thread that then ends takes the role away from this one. After binding back,
    // the task still runs, so the refused Drain did not lose it.
    std::thread([&] { q.BindToCurrentThread(); }).join();
    EXPECT_FALSE(q.IsFrameThread());
    q.BindToCurrentThread();
    EXPECT_EQ(q.Drain(), 1u);
    EXPECT_TRUE(ran);
}

TEST(MainThreadQueue, ThrowingTaskKeepsTheRestQueued) {
    MainThreadQueue q;
    std::vector<int> log;
    q.Post([&] { log.push_back(1); });
    q.Post([] { throw std::runtime_error("boom"); });
    q.Post([&] { log.push_back(3); });
    q.Post([&] { log.push_back(4); });
    EXPECT_THROW(q.Drain(), std::runtime_error);
    EXPECT_EQ(log, std::vector<int>{1});
    // Task 1 ran and the throwing task was used up, so 3 and 4 remain and the next Drain does not
    // throw again.
    EXPECT_EQ(q.Pending(), 2u);
    q.Drain();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 4}));
}
