// Each profile action is killed (SIGKILL) before each of its writes in turn, in a child process
// over a store on disk; the reopened store must hold the whole action or none of it.
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Stored = std::map<std::string, std::string>;

struct Action {
    const char* name;
    Stored setup;                          // keys written before the action ("i:" int, "t:" text)
    bool atLoad;                           // the action is the load itself
    std::function<bool(SaveManager&)> run; // the action; its result is the child's exit status
};

Stored Read(const std::string& path) {
    qv::PrefStore store(path, true);
    Stored out;
    for (const auto& e : store.List())
        out[e.key] = e.type == qv::PrefType::Int ? "i:" + std::to_string(e.intValue) : "t:" + e.text;
    return out;
}

void Write(const std::string& path, const Stored& keys) {
    fs::remove(path);
    for (const char* s : {"-wal", "-shm"}) fs::remove(path + s);
    qv::PrefStore store(path);
    for (const auto& [k, v] : keys)
        v[0] == 'i' ? store.SetInt(k, std::stoi(v.substr(2))) : store.SetString(k, v.substr(2));
}

// Runs the action in a child, killed before its n-th write (0: not at all). Returns the wait status
// and, through the exit code, how many writes a full run made.
int RunChild(const std::string& path, const Action& a, long killAt) {
    const pid_t child = fork();
    if (child == 0) {
        qv::platform::SetLocalNow(*qv::DateTime::Parse("2026-12-23 14:05:00"));
        auto store = std::make_unique<qv::PrefStore>(path); // outlives the scene
        qv::Prefs::Use(store.get());
        qv::Scene scene;
        qv::Node* n = scene.CreateNode("DataManager");
        auto* config = n->AddComponent<ConfigureManager>();
        config->Basic_HP = 5;
        config->HP_Recover_Time = 30;
        config->StageCoinList = {{20, 40, 60}};
        scene.Begin();
        const long start = qv::PrefStore::WritesSoFar();
        if (a.atLoad) qv::PrefStore::KillBeforeWrite(killAt);
        SaveManager* sm = n->AddComponent<SaveManager>();
        if (!a.atLoad) qv::PrefStore::KillBeforeWrite(killAt);
        const bool ok = a.run(*sm);
        _exit(ok ? int(qv::PrefStore::WritesSoFar() - start) : 255);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST(KillAtEveryWrite, EachActionIsStoredWholeOrNotAtAll) {
    std::string tmpl = (fs::temp_directory_path() / "quelvar-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string path = (fs::path(tmpl) / "prefs.sqlite3").string();
    const Stored running = {{"NowHP", "i:4"},
                            {"HPRecoveTime", "t:2026-12-23 14:00:00"},
                            {"PlayerMoney", "i:1000"},
                            {"ChallengeMissionData", "t:3_2"}};
    const Action actions[] = {
        {"won mission", running, false, [](SaveManager& s) { return s.WinMission(3, 2, 120); }},
        {"purchase", running, false, [](SaveManager& s) { return s.Purchase(2, EquipmentType::弓, 800, false); }},
        {"daily gift",
         {{"NewDayGiftDate", "t:2026-12-22"}},
         false,
         [](SaveManager& s) { return s.GiveDailyGift(500); }},
        {"rewarded life", running, false,
         [](SaveManager& s) {
             s.playerData.NowHP(1);
             return true;
         }},
        {"tutorial reward", {}, false, [](SaveManager& s) { return s.PassTutorial(); }},
        {"lives catch-up",
         {{"NowHP", "i:1"}, {"HPRecoveTime", "t:2026-12-23 12:30:00"}},
         true,
         [](SaveManager& s) { return s.playerData.nowHP == 4; }},
        {"unlock-all", running, false, [](SaveManager& s) { return s.UnlockAllMissions(299); }},
    };
    int kills = 0;
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        Write(path, a.setup);
        const Stored before = Read(path);
        const int full = RunChild(path, a, 0);
        ASSERT_TRUE(WIFEXITED(full) && WEXITSTATUS(full) != 255) << "the action failed without a kill";
        const int writes = WEXITSTATUS(full);
        const Stored after = Read(path);
        ASSERT_NE(before, after);
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE("killed before write " + std::to_string(n) + " of " + std::to_string(writes));
            Write(path, a.setup);
            const int status = RunChild(path, a, n);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            const Stored got = Read(path);
            // Every write of an action comes before its one commit, so a kill anywhere keeps none.
            EXPECT_EQ(got, before);
            ++kills;
        }
        std::printf("%-16s %d kill points, profiles consistent\n", a.name, writes);
    }
    std::printf("%d kills in all\n", kills);
    fs::remove_all(tmpl);
}
