// The lives and their recovery clock, with 5 lives and 30 minutes per life.
#include "ProfileFixture.h"

#include "core/Log.h"

namespace {
std::string Now() { return qv::platform::LocalNow().Format(); }
} // namespace

TEST_F(ProfileTest, SpendingStartsTheClockOnceAndTheCountDownRuns) {
    SaveManager* sm = Open();
    PlayerData& d = sm->playerData;
    d.NowHP(-1);
    EXPECT_EQ(d.nowHP, 4);
    EXPECT_EQ(d.StrHPRecoveTime, "2026-12-23 14:00:00");
    EXPECT_EQ(Stored()["NowHP"], "i:4");
    EXPECT_EQ(Stored()["HPRecoveTime"], "t:2026-12-23 14:00:00");
    Run(10);
    EXPECT_EQ(sm->GetStrTimeDValue(), "29:50");

    // A second life spent 10 minutes in leaves the start where it was.
    Run(590);
    d.NowHP(-1);
    EXPECT_EQ(d.nowHP, 3);
    EXPECT_EQ(d.StrHPRecoveTime, "2026-12-23 14:00:00");
    sm->GetMinDValue(d.DateTimeHPRecoveTime, qv::platform::LocalNow());
    EXPECT_EQ(sm->GetStrTimeDValue(), "20:00");

    // Falling due while running: the life comes within a second, the rest carries over.
    Run(20 * 60 + 1);
    EXPECT_EQ(d.nowHP, 4);
    EXPECT_EQ(d.StrHPRecoveTime, "2026-12-23 14:30:00");
    EXPECT_EQ(Stored()["HPRecoveTime"], "t:2026-12-23 14:30:00");
    EXPECT_EQ(sm->GetStrTimeDValue(), "29:59");
}

TEST_F(ProfileTest, ReachingTheCapStopsTheClockAndLivesMayExceedIt) {
    SaveManager* sm = Open();
    PlayerData& d = sm->playerData;
    d.NowHP(-1);
    Run(5);
    d.NowHP(1); // a won stage gives the life back
    EXPECT_EQ(d.nowHP, 5);
    EXPECT_EQ(d.StrHPRecoveTime, "");
    EXPECT_TRUE(d.DateTimeHPRecoveTime.IsZero());
    EXPECT_EQ(Stored()["HPRecoveTime"], "t:");
    Run(2);
    EXPECT_EQ(sm->GetStrTimeDValue(), "");

    d.NowHP(1); // a rewarded life when full
    EXPECT_EQ(d.nowHP, 6);
    EXPECT_EQ(d.StrHPRecoveTime, "");
    EXPECT_EQ(Open()->playerData.nowHP, 6);
}

// Closed with n lives and a period started 95 minutes ago: the next start recovers one life per
// whole period, up to the cap, and carries the rest.
TEST_F(ProfileTest, StartCatchesUpWhatFellDueWhileClosed) {
    struct Case {
        int lives;
        int livesAfter;
        const char* startAfter;
        const char* countDown;
    };
    const Case cases[] = {
        {1, 4, "2026-12-23 14:00:00", "25:00"}, // 12:30 + 3 periods; 5 minutes into the fourth
        {3, 5, "", ""},                         // two periods fill the cap
        {4, 5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        qv::platform::SetLocalNow(At("2026-12-23 14:05:00"));
        store->DeleteAll();
        store->SetInt("NowHP", c.lives);
        store->SetString("HPRecoveTime", "2026-12-23 12:30:00");
        qv::LogCapture log;
        SaveManager* sm = Open();
        EXPECT_EQ(sm->playerData.nowHP, c.livesAfter);
        EXPECT_EQ(sm->playerData.StrHPRecoveTime, c.startAfter);
        EXPECT_EQ(sm->GetStrTimeDValue(), c.countDown);
        EXPECT_EQ(Stored()["NowHP"], "i:" + std::to_string(c.livesAfter));
        EXPECT_EQ(Stored()["HPRecoveTime"], std::string("t:") + c.startAfter);
        int recovered = 0;
        for (const std::string& m : log.messages) recovered += m == "差值满足回复一点体力";
        EXPECT_EQ(recovered, c.livesAfter - c.lives);
    }
}

TEST_F(ProfileTest, StoredStartIsIgnoredAtFullAndAbsentStartWaitsForAChange) {
    store->SetInt("NowHP", 5);
    store->SetString("HPRecoveTime", "2026-12-23 10:00:00");
    SaveManager* sm = Open();
    EXPECT_EQ(sm->playerData.StrHPRecoveTime, "");
    EXPECT_EQ(sm->playerData.nowHP, 5);

    // Below the cap with no running period (a raised cap): nothing recovers until lives change.
    store->DeleteAll();
    store->SetInt("NowHP", 2);
    sm = Open();
    Run(3 * 3600);
    EXPECT_EQ(sm->playerData.nowHP, 2);
    sm->playerData.NowHP(-1);
    EXPECT_EQ(sm->playerData.StrHPRecoveTime, Now());
}

TEST_F(ProfileTest, CountDownText) {
    SaveManager* sm = Open();
    sm->playerData.NowHP(-1);
    const qv::DateTime start = sm->playerData.DateTimeHPRecoveTime;
    struct Case {
        double elapsed;
        const char* text;
    };
    const Case cases[] = {
        {1800 - 60, "01:00"},
        {1800 - 59, "00:59"},
        {1800 - 1, "00:01"},
        {1800 - 600, "10:00"},
        {1800 - 29 * 60 - 5, "29:05"},
        {0, ""},
        {0.9, ""},
        {-10, "29:50"}, // a clock set back counts too
        {1800, ""},     // last: exactly one period gives the life back, which fills the cap and ends the countdown
    };
    for (const Case& c : cases) {
        sm->GetMinDValue(start, start.AddSeconds(c.elapsed));
        EXPECT_EQ(sm->GetStrTimeDValue(), c.text) << c.elapsed;
        EXPECT_EQ(sm->playerData.nowHP, c.elapsed < 1800 ? 4 : 5) << c.elapsed;
    }

    config->HP_Recover_Time = 200; // minutes are not limited to two digits
    sm->GetMinDValue(start, start.AddSeconds(1));
    EXPECT_EQ(sm->GetStrTimeDValue(), "199:59");

    // No running period: the text is left as it was.
    sm->GetMinDValue(qv::DateTime::Zero(), start);
    EXPECT_EQ(sm->GetStrTimeDValue(), "199:59");
}
