/*
 * Checks how the player's profile loads from the preference store, changes through its setters and
 * survives a restart, a refused write or a killed process. Most cases run on the fixture: seed the
 * store or call a setter, then compare memory with Stored(), and call Open() again to see what a
 * new start reads back. Open() destroys the previous manager, so any reference into its playerData
 * ends there. The equipment catalogue, the debug flag and the save-failed flag are static and
 * outlive a manager, so they must be reset between tests. The kill and notice cases need a real
 * file and build their own store and scene.
 */
#include "ProfileFixture.h"

#include "Manager/UIManager.h"
#include "UI/SaveNotice.h"
#include "core/Log.h"
#include "core/StateDump.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using Stars = std::map<int32_t, int32_t>;
using Ids = std::vector<int32_t>;

// An interface root whose coin rain is a bare template: each coin effect leaves one copy under it.
struct CoinRains {
    // Owned by the scene, so this helper must not outlive it.
    qv::Node* ui;
    explicit CoinRains(qv::Scene& scene) {
        qv::Node* rain = scene.CreateNode("CoinRain");
        rain->SetActive(false);
        ui = scene.CreateNode("UIManager");
        ui->AddComponent<UIManager>()->Coineff = rain;
    }
    // The template is a node of its own beside ui, so the count starts at zero and rises by one
    // per effect.
    int count() const { return ui->childCount(); }
};

TEST_F(ProfileTest, EmptyStoreLoadsDefaultsAndWritesNothing) {
    SaveManager* sm = Open();
    ASSERT_EQ(SaveManager::_inst, sm);
    const PlayerData& d = sm->playerData;
    EXPECT_EQ(d.PlayerName, "PlayerName");
    EXPECT_EQ(d.PlayerMoney, 2000);
    EXPECT_EQ(d.PlayerDiamond, 0);
    EXPECT_EQ(d.Face, 1);
    EXPECT_EQ(d.NowChooseBow, 1);
    EXPECT_EQ(d.NowChooseArrow, 1001);
    EXPECT_EQ(d.NowChooseAim, 2001);
    EXPECT_EQ(d.UnlockEquipmentList, (Ids{1, 1001, 2001}));
    EXPECT_TRUE(d.ChallengeMissionData.empty());
    EXPECT_EQ(d.NowHP(), 5);
    EXPECT_EQ(d.StrHPRecoveTime, "");
    EXPECT_TRUE(d.DateTimeHPRecoveTime.IsZero());
    EXPECT_FALSE(sm->IsPassTutorial);
    EXPECT_TRUE(sm->Setting_Music);
    EXPECT_TRUE(sm->Setting_Sound);
    EXPECT_EQ(sm->NowSaveID, 1);
    // The streamed part is evaluated when the check fails, so begin() is not dereferenced on an
    // empty map.
    EXPECT_TRUE(Stored().empty()) << "the load wrote " << Stored().begin()->first;

    // The headless dump shows the profile under the record's names; it goes with the component.
    nlohmann::json dump = qv::DumpState();
    ASSERT_TRUE(dump.contains("profile"));
    EXPECT_EQ(dump["profile"]["nowHP"], 5);
    EXPECT_EQ(dump["profile"]["UnlockEquipmentList"], nlohmann::json({1, 1001, 2001}));
    EXPECT_EQ(dump["profile"]["StrTimeDValue"], "");
    EXPECT_EQ(dump["profile"]["Setting_Music"], true);
    scene->DestroyImmediate(saveNode);
    // Open() destroys whatever saveNode points at, so a pointer to a node already gone must be
    // cleared here.
    saveNode = nullptr;
    EXPECT_EQ(SaveManager::_inst, nullptr);
    EXPECT_FALSE(qv::DumpState().contains("profile"));
}

TEST_F(ProfileTest, SettersWriteTheirKeyAtOnce) {
    SaveManager* sm = Open();
    CoinRains coinEffects(*scene);
    // The total starts at 2000: going to 2500 grows it, 2500 again leaves it equal and 100 lowers
    // it, so one effect is expected from the three calls.
    sm->SetPlayerMoney(2500);
    sm->SetPlayerMoney(2500);
    sm->SetPlayerMoney(100);
    EXPECT_EQ(coinEffects.count(), 1) << "only a growing total plays the coin effect";
    sm->SetPlayerDiamond(7);
    sm->SetPlayerFace(3);
    sm->SetPlayerName("Robin");
    sm->SetSetting_Music(false);
    sm->SetPlayerNowChooseBow(4);
    sm->SetPlayerNowChooseArrow(1003);
    sm->SetPlayerNowChooseAim(2002);
    // Comparing the whole map also shows that no setter touches another key: Setting_Sound, for
    // one, must stay absent. Switches are stored as the texts true and false, numbers as integers.
    EXPECT_EQ(Stored(), (std::map<std::string, std::string>{{"PlayerMoney", "i:100"},
                                                            {"PlayerDiamond", "i:7"},
                                                            {"Face", "i:3"},
                                                            {"PlayerName", "t:Robin"},
                                                            {"Setting_Music", "t:false"},
                                                            {"NowChooseBow", "i:4"},
                                                            {"NowChooseArrow", "i:1003"},
                                                            {"NowChooseAim", "i:2002"}}));
    // The manager that made the changes is destroyed by this call, so the values below can come
    // from the store alone.
    const PlayerData& d = Open()->playerData;
    EXPECT_EQ(d.PlayerMoney, 100);
    EXPECT_EQ(d.PlayerName, "Robin");
    EXPECT_EQ(d.NowChooseAim, 2002);
    EXPECT_FALSE(SaveManager::_inst->Setting_Music);
    EXPECT_TRUE(SaveManager::_inst->Setting_Sound);
}

// The stored text holds the stars in mission order, joined by underscores, with the position
// standing for the mission: 3_3_1 means missions 1 and 2 have three stars and mission 3 has one.
// That is why the map's keys must run from 1 without gaps.
TEST_F(ProfileTest, MissionStarsKeepTheBestAndRewriteTheText) {
    SaveManager* sm = Open();
    qv::LogCapture log;
    sm->ChallengeMissionDataChange(1, 3);
    sm->ChallengeMissionDataChange(2, 3);
    sm->ChallengeMissionDataChange(3, 1);
    sm->ChallengeMissionDataChange(2, 1); // worse: memory keeps 3
    EXPECT_EQ(sm->playerData.ChallengeMissionData, (Stars{{1, 3}, {2, 3}, {3, 1}}));
    // The first message reports the result as it was passed in, the second the text after the
    // better result was kept, so they differ here.
    EXPECT_TRUE(log.Contains("新存档写入：mission_id:2star:1"));
    EXPECT_TRUE(log.Contains("新存档数据：3_3_1"));

    // The text is written on every call, also when nothing changed.
    store->DeleteKey("ChallengeMissionData");
    // With the key deleted first, a rewrite of the very same text becomes visible. Two stars do
    // not beat the three in memory, yet the key must come back.
    sm->ChallengeMissionDataChange(2, 2);
    EXPECT_EQ(Stored()["ChallengeMissionData"], "t:3_3_1");
    sm->ChallengeMissionDataChange(3, 2); // better: replaced
    EXPECT_EQ(Stored()["ChallengeMissionData"], "t:3_3_2");

    // A mission past the end of the map, or a star count outside 1..3, would break the map's
    // 1..count keys: refused, nothing written.
    store->DeleteKey("ChallengeMissionData");
    // The map holds missions 1 to 3. Mission 5 would skip 4, and 0 and -1 lie below the first.
    // Mission 4 is the next one allowed, so its two entries are refused for their star count
    // alone.
    for (auto [mission, star] : std::vector<std::pair<int, int>>{{5, 3}, {0, 3}, {-1, 2}, {4, 0}, {4, 4}})
        sm->ChallengeMissionDataChange(mission, star);
    EXPECT_EQ(sm->playerData.ChallengeMissionData.size(), 3u);
    EXPECT_FALSE(store->HasKey("ChallengeMissionData"));

    store->SetString("ChallengeMissionData", "3_2_1");
    EXPECT_EQ(Open()->playerData.ChallengeMissionData, (Stars{{1, 3}, {2, 2}, {3, 1}}));
}

TEST_F(ProfileTest, UnlockEquipmentAppendsNewIdsOnly) {
    SaveManager* sm = Open();
    sm->UnlockEquipment(1001);
    // Id 1001 is in the starting list, so nothing is added and nothing is written.
    EXPECT_TRUE(Stored().empty());
    sm->UnlockEquipment(5);
    sm->UnlockEquipment(5);
    // The first new id writes the whole list, starting ids included. The second request for 5 must
    // not append it again.
    EXPECT_EQ(Stored()["UnlockBowList"], "t:1_1001_2001_5");
    EXPECT_EQ(sm->playerData.UnlockEquipmentList, (Ids{1, 1001, 2001, 5}));
}

// Loading replaces an owned id that equals some catalogue entry's equipmentOldID with that entry's
// equipmentID, writes the list back and stores SaveID as the mark that this was done.
TEST_F(ProfileTest, MigrationRenumbersOwnedEquipmentOnce) {
    auto item = [](int id, int oldId) {
        EquipmentDataPrefab e;
        e.equipmentID = id;
        e.equipmentOldID = oldId;
        return e;
    };
    // The first entry naming an old id wins; an entry whose current id is 0 replaces nothing.
    SaveManager::equipmentCatalogue = {item(1, 0), item(3, 102), item(0, 103), item(7, 102), item(1001, 0)};
    store->SetString("UnlockBowList", "1_102_103_1001");
    qv::LogCapture log;
    // 1 and 1001 match no old id and stay. 102 is named by the entries for 3 and 7, and 3 comes
    // first. 103 is named by an entry whose id is 0, so it stays 103.
    EXPECT_EQ(Open()->playerData.UnlockEquipmentList, (Ids{1, 3, 103, 1001}));
    EXPECT_TRUE(log.Contains("原始unlockBoxList:1_102_103_1001"));
    EXPECT_EQ(Stored()["UnlockBowList"], "t:1_3_103_1001");
    EXPECT_EQ(Stored()["SaveID"], "i:1");

    // Once marked, an old-looking list is left as it is.
    store->SetString("UnlockBowList", "1_102");
    // The catalogue still maps 102 to 3, so a second migration would show up here as 3.
    EXPECT_EQ(Open()->playerData.UnlockEquipmentList, (Ids{1, 102}));
    EXPECT_EQ(Stored()["UnlockBowList"], "t:1_102");

    // The starting list never migrates (and never marks the save format).
    store->DeleteAll();
    // The same ids as the default list, but this time read from a stored key.
    store->SetString("UnlockBowList", "1_1001_2001");
    Open();
    EXPECT_FALSE(store->HasKey("SaveID"));

    // Without a catalogue the migration waits rather than marking an unmigrated list as done.
    SaveManager::equipmentCatalogue.clear();
    store->SetString("UnlockBowList", "1_102");
    EXPECT_EQ(Open()->playerData.UnlockEquipmentList, (Ids{1, 102}));
    // Leaving SaveID out keeps the list open to migration at a later load that has a catalogue.
    EXPECT_FALSE(store->HasKey("SaveID"));
}

// Each call pays the z amount of the first StageCoinList entry and records three stars for mission
// 1. The second call adds no mission 2 and still pays, so the total grows twice and the coin
// effect plays twice.
TEST_F(ProfileTest, PassTutorialTwicePaysTwiceAndKeepsMissionOne) {
    SaveManager* sm = Open();
    CoinRains coinEffects(*scene);
    sm->PassTutorial();
    sm->PassTutorial();
    EXPECT_EQ(sm->playerData.PlayerMoney, 2000 + 60 + 60); // z = 60.9 truncated
    EXPECT_EQ(coinEffects.count(), 2);
    EXPECT_TRUE(sm->IsPassTutorial);
    EXPECT_EQ(sm->playerData.ChallengeMissionData, (Stars{{1, 3}}));
    EXPECT_EQ(Stored()["IsPassTutorial"], "t:true");
    EXPECT_EQ(Stored()["ChallengeMissionData"], "t:3");
    EXPECT_EQ(Stored()["PlayerMoney"], "i:2120");
}

// Each stored text that cannot be read falls back to its key's default with one warning naming
// the key and the text; every other key still loads.
TEST_F(ProfileTest, UnreadableStoredTextFallsBackPerKey) {
    struct Case {
        const char* key;
        const char* text;
    };
    // The lists fail on a non-number, an empty part between or after separators, an empty text, a
    // number too large for 32 bits, a star count of 0 and a leading space. The last start has a
    // valid date and time but a T where a space is expected.
    const Case cases[] = {
        {"UnlockBowList", "1_x_2001"},
        {"UnlockBowList", "1__2001"},
        {"UnlockBowList", ""},
        {"UnlockBowList", "1_99999999999"},
        {"ChallengeMissionData", "3__2"},
        {"ChallengeMissionData", "3_2_"},
        {"ChallengeMissionData", "3_two_1"},
        {"ChallengeMissionData", "3_0_2"},
        {"ChallengeMissionData", " 3"},
        {"HPRecoveTime", "yesterday"},
        {"HPRecoveTime", "2026-12-23T13:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        store->DeleteAll();
        store->SetInt("PlayerMoney", 1234);
        store->SetInt("SaveID", 1);
        store->SetInt("NowHP", 2);
        store->SetString("UnlockBowList", "1_1001_2001_3");
        store->SetString("ChallengeMissionData", "3_3");
        // Ten minutes before the fixture's clock and so less than one 30-minute period: no life
        // comes back during the load, and NowHP stays 2 in every case.
        store->SetString("HPRecoveTime", "2026-12-23 13:50:00");
        // Overwrites one of the good values above, so each case has exactly one bad key.
        store->SetString(c.key, c.text);
        qv::LogCapture log;
        const PlayerData& d = Open()->playerData;
        int warnings = 0;
        // Lines starting with "W " are warnings; the comparison adds 1 for each, and other levels
        // may appear freely.
        for (const std::string& line : log.lines) warnings += line.starts_with("W ");
        EXPECT_EQ(warnings, 1) << ::testing::PrintToString(log.lines);
        EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\"") && log.Contains(std::string("\"") + c.text + "\""));
        EXPECT_EQ(d.PlayerMoney, 1234);
        EXPECT_EQ(d.nowHP, 2);
        const std::string key = c.key;
        EXPECT_EQ(d.UnlockEquipmentList, (key == "UnlockBowList" ? Ids{1, 1001, 2001} : Ids{1, 1001, 2001, 3}));
        EXPECT_EQ(d.ChallengeMissionData, (key == "ChallengeMissionData" ? Stars{} : Stars{{1, 3}, {2, 3}}));
        if (key == "HPRecoveTime") {
            // Lives below the cap always recover: the period restarts at the load.
            EXPECT_EQ(d.StrHPRecoveTime, "2026-12-23 14:00:00");
            // Unlike the two lists, a bad start is replaced in the store by the load itself,
            // because the restarted period is saved at once.
            EXPECT_EQ(Stored()["HPRecoveTime"], "t:2026-12-23 14:00:00");
        } else {
            EXPECT_EQ(d.StrHPRecoveTime, "2026-12-23 13:50:00");
            EXPECT_EQ(Stored()[c.key], std::string("t:") + c.text)
                << "the stored text is kept until a setter writes the key";
        }
        // The map stays 1..count after a fallback: the next result is mission 1 or the next one.
        SaveManager::_inst->ChallengeMissionDataChange(int(d.ChallengeMissionData.size()) + 1, 2);
        // After a fallback the map is empty, so the call above was for mission 1 and gives 2.
        // Otherwise it held two missions, the call was for mission 3 and the text is 3_3_2.
        EXPECT_EQ(Stored()["ChallengeMissionData"], key == "ChallengeMissionData" ? "t:2" : "t:3_3_2");
    }
}

TEST_F(ProfileTest, FlagsReadExactlyTrue) {
    for (auto [text, on] :
         std::vector<std::pair<const char*, bool>>{{"true", true}, {"True", false}, {"1", false}, {"", false}}) {
        // Without a key Setting_Sound defaults to true, so the false results show that a stored
        // text other than true switches it off instead of falling back to the default.
        store->SetString("IsPassTutorial", text);
        store->SetString("Setting_Sound", text);
        SaveManager* sm = Open();
        EXPECT_EQ(sm->IsPassTutorial, on) << text;
        EXPECT_EQ(sm->Setting_Sound, on) << text;
    }
}

TEST_F(ProfileTest, RefusedWriteIsLoggedAndTheProfileGoesOn) {
    SaveManager* sm = Open();
    qv::Prefs::Use(nullptr); // every write is refused now
    qv::LogCapture log;
    sm->SetPlayerMoney(50);
    sm->SetPlayerNowChooseBow(3);
    // Memory takes the new value even though the write was refused, so play goes on with it until
    // the manager is gone.
    EXPECT_EQ(sm->playerData.PlayerMoney, 50);
    EXPECT_EQ(sm->playerData.NowChooseBow, 3);
    EXPECT_TRUE(log.Contains("profile: \"PlayerMoney\" was not saved"));
    EXPECT_TRUE(log.Contains("profile: \"NowChooseBow\" was not saved"));
    EXPECT_TRUE(log.lines.front().starts_with("E "));
}

TEST_F(ProfileTest, DebugWipeNeedsTheDebugFlag) {
    SaveManager* sm = Open();
    sm->SetPlayerMoney(777);
    // Press and release arrive in the same frame, so the key is not left held between the two
    // runs. Run(0.25) is exactly one frame.
    const std::vector<qv::InputEvent> f8{{qv::InputEvent::Key, {}, "F8"}, {qv::InputEvent::KeyUp, {}, "F8"}};
    Run(0.25, f8);
    EXPECT_TRUE(store->HasKey("PlayerMoney")) << "F8 without --debug does nothing";
    ConfigureManager::debugEnabled = true;
    Run(0.25, f8);
    EXPECT_TRUE(Stored().empty());
    // The wipe empties the store but not the running profile.
    EXPECT_EQ(sm->playerData.PlayerMoney, 777);
    // A setter writes its own key and not the whole profile, so after the reload the diamonds are
    // 1 while the money is back at its default of 2000.
    sm->SetPlayerDiamond(1);
    EXPECT_EQ(Open()->playerData.PlayerMoney, 2000);
    EXPECT_EQ(SaveManager::_inst->playerData.PlayerDiamond, 1);
}

// A change whose setter has returned survives the process being killed outright.
TEST(ProfileOnDisk, ChangeSurvivesKill9) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "quelvar-profile-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer, so tmpl holds the real directory name from
    // here on.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    const std::string path = (dir / "prefs.sqlite3").string();
    auto open = [&](qv::Scene& scene, std::unique_ptr<qv::PrefStore>& store) {
        store = std::make_unique<qv::PrefStore>(path);
        qv::Prefs::Use(store.get());
        qv::Node* n = scene.CreateNode("DataManager");
        auto* config = n->AddComponent<ConfigureManager>();
        config->Basic_HP = 5;
        // A real period: at 0 every second that passes between the kill and the reload gives a
        // life back, and the lives read back depend on the clock.
        config->HP_Recover_Time = 30;
        scene.Begin();
        // Added last because adding it loads the profile, and the load needs the lives cap and
        // recovery period set above.
        return n->AddComponent<SaveManager>();
    };

    // The store is opened after the fork, in each process for itself, so no open database is
    // shared between them.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<qv::PrefStore> store; // outlives the scene
        qv::Scene scene;
        SaveManager* sm = open(scene, store);
        sm->SetPlayerMoney(4321);
        sm->ChallengeMissionDataChange(1, 2);
        // NowHP with an argument adds to the lives: 5 - 1 = 4. Dropping below the cap also starts
        // the recovery period, whose start is checked after the reload.
        sm->playerData.NowHP(-1);
        // SIGKILL cannot be caught, so no destructor runs and the store is not closed; what the
        // parent reads must have been written before this line.
        raise(SIGKILL);
        _exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended in another way would prove nothing about the kill, so the test stops
    // here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    {
        std::unique_ptr<qv::PrefStore> store; // outlives the scene
        qv::Scene scene;
        const PlayerData& d = open(scene, store)->playerData;
        EXPECT_EQ(d.PlayerMoney, 4321);
        EXPECT_EQ(d.ChallengeMissionData, (Stars{{1, 2}}));
        EXPECT_EQ(d.nowHP, 4);
        EXPECT_FALSE(d.StrHPRecoveTime.empty());
    }
    qv::Prefs::Use(nullptr);
    fs::remove_all(dir);
}

TEST_F(ProfileTest, SecondLiveInstanceIsAnErrorAndTheFirstStays) {
    SaveManager* first = Open();
    first->SetPlayerMoney(10);
    qv::LogCapture log;
    // Open() would destroy the first manager, so the second one goes on a node made by hand.
    qv::Node* other = scene->CreateNode("Other");
    other->AddComponent<SaveManager>();
    other->AddComponent<ConfigureManager>();
    EXPECT_EQ(SaveManager::_inst, first);
    EXPECT_EQ(ConfigureManager::_inst, config);
    EXPECT_TRUE(log.Contains("SaveManager: a second live instance"));
    EXPECT_TRUE(log.Contains("ConfigureManager: a second live instance"));
    scene->DestroyImmediate(other);
    EXPECT_EQ(SaveManager::_inst, first) << "destroying the second must not clear the slot";
    EXPECT_EQ(ConfigureManager::_inst, config);
}

// Actions that refuse, and sums that would wrap, leave every balance as a player would expect.
TEST_F(ProfileTest, ActionsChargeOnlyWhatTheyGrantAndNeverWrap) {
    SaveManager* sm = Open();
    PlayerData& d = sm->playerData;
    // Assigned directly, past the setter, so nothing is written and the balance is exactly 900.
    d.PlayerMoney = 900;
    EXPECT_FALSE(sm->Purchase(1, EquipmentType::弓, 100, false)) << "owned already";
    EXPECT_FALSE(sm->Purchase(2, EquipmentType::弓, 901, false)) << "too dear";
    EXPECT_FALSE(sm->Purchase(2, EquipmentType::弓, -5, false)) << "a negative price invents coins";
    EXPECT_EQ(d.PlayerMoney, 900);
    // A price equal to the balance is allowed: 900 - 900 = 0. The bought bow also becomes the
    // chosen one.
    EXPECT_TRUE(sm->Purchase(2, EquipmentType::弓, 900, false));
    EXPECT_EQ(d.PlayerMoney, 0);
    EXPECT_EQ(d.NowChooseBow, 2);
    EXPECT_EQ(Stored()["PlayerMoney"], "i:0");

    sm->AddPlayerMoney(INT32_MAX);
    // The balance is already INT32_MAX, so this sum would overflow even 64 bits; limiting the
    // result after a plain addition would come too late.
    sm->AddPlayerMoney(INT64_MAX);
    EXPECT_EQ(d.PlayerMoney, INT32_MAX);
    sm->AddPlayerDiamond(INT64_MIN);
    EXPECT_EQ(d.PlayerDiamond, INT32_MIN);
    // Five lives plus INT32_MAX stops at INT32_MAX and not at the cap of 5: adding lives this way
    // may exceed the cap.
    d.NowHP(INT32_MAX);
    d.NowHP(1);
    EXPECT_EQ(d.nowHP, INT32_MAX);

    // A won stage started directly, at full lives, stays at the cap.
    d.NowHP(5 - d.nowHP);
    sm->WinMission(1, 3, 10, false);
    // Since NowHP(n) can go past 5, as shown above, this checks that a win does not.
    EXPECT_EQ(d.nowHP, 5);
}

TEST_F(ProfileTest, DailyGiftOncePerDayAndNotAgainWhenTheClockGoesBack) {
    SaveManager* sm = Open();
    const int start = sm->playerData.PlayerMoney;
    EXPECT_TRUE(sm->GiveDailyGift(500));
    EXPECT_FALSE(sm->GiveDailyGift(500));
    qv::platform::SetLocalNow(At("2026-12-20 09:00:00")); // set back three days
    // The last gift is dated the 23rd, so the 20th is a different day but not a later one, and the
    // gift is refused.
    EXPECT_FALSE(sm->GiveDailyGift(500));
    qv::platform::SetLocalNow(At("2026-12-24 00:00:01"));
    // About ten hours of clock time after the first gift: the calendar date counts, not 24 hours
    // passed.
    EXPECT_TRUE(sm->GiveDailyGift(500));
    EXPECT_EQ(sm->playerData.PlayerMoney, start + 1000);
    EXPECT_EQ(Stored()["NewDayGiftDate"], "t:2026-12-24");
}

// Any stored start loads at once: the lowest integer, year 2, far in the future.
TEST_F(ProfileTest, AbsurdLivesAndStartsLoadAtOnceAndSanely) {
    // With the clock at 14:00, a start at 13:00 gives 60 / 30 = 2 lives, hence INT32_MIN + 2. Year
    // 2 lies millions of periods back and stops at the cap. A start in the future gives full
    // lives. An unreadable start gives none, so 4 stays 4.
    const struct {
        int lives;
        const char* start;
        int livesAfter;
    } cases[] = {{INT32_MIN, "2026-12-23 13:00:00", INT32_MIN + 2},
                 {0, "0002-01-01 00:00:00", 5},
                 {0, "9999-12-31 23:59:59", 5},
                 {4, "garbage", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        store->DeleteAll();
        store->SetInt("NowHP", c.lives);
        store->SetString("HPRecoveTime", c.start);
        EXPECT_EQ(Open()->playerData.nowHP, c.livesAfter);
    }
}

// The player sees when progress is not being kept, and when the old store had to be replaced.
TEST(SaveNoticeView, ShowsWhileWritesAreRefusedAndForAWhileAfterAMoveAside) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "quelvar-notice-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string path = tmpl + "/prefs.sqlite3";
    // These bytes are not a database, so opening the store has to move the file aside. The
    // temporary stream closes at the end of this statement, before the store opens the path.
    std::ofstream(path) << std::string(3000, 'z');
    qv::LogCapture log;
    // Declared before the scene and so destroyed after it.
    qv::PrefStore store(path);
    ASSERT_TRUE(store.MovedAside());
    // The flag is process-wide: an earlier test's refused write must not show here.
    SaveManager::saveFailed = false;
    qv::Prefs::Use(&store);
    qv::Scene scene;
    auto* notice = scene.CreateNode("SaveNotice")->AddComponent<SaveNotice>();
    scene.Begin();
    // The engine's time is advanced first so that the components see the new time in the same
    // frame.
    auto frame = [&] {
        qv::Time::BeginFrame(0.5f);
        scene.Frame(0.5f);
    };
    frame();
    EXPECT_TRUE(notice->Ga_Panel->activeSelf());
    EXPECT_EQ(notice->Txt_Notice->text, SaveNotice::kMovedAsideText);
    // Twenty frames of 0.5 s are 10 s, so the notice must last less than that after its first
    // frame.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(notice->Ga_Panel->activeSelf()) << "the move-aside notice goes after a while";
    // Set by hand in place of a refused write; the panel must return with the other text on the
    // next frame.
    SaveManager::saveFailed = true;
    frame();
    EXPECT_TRUE(notice->Ga_Panel->activeSelf());
    EXPECT_EQ(notice->Txt_Notice->text, SaveNotice::kUnsavedText);
    // Cleared again because the flag is shared by every test in the process.
    SaveManager::saveFailed = false;
    qv::Prefs::Use(nullptr);
    fs::remove_all(tmpl);
}
