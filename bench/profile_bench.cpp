// The profile store on a real store file (WAL, synchronous=FULL: one fsync per committed set).
//   BM_LoadFullProfile     creating the SaveManager (its load) over 300 missions passed and 30 items owned
//                          goal: under 5 ms
//   BM_LoadAbsurdProfile   the load over the lowest integer of lives and recovery starts in year 2
//                          and year 9999 (the catch-up is arithmetic, not a loop over periods)
//                          goal: under 1 ms
//   BM_DebugUnlockAll      the debug switch: 299 missions at three stars in one transaction
//                          goal: under 100 ms
// Measured (RelWithDebInfo, store on ext4, loaded host): load 0.10 ms; absurd load 0.54 ms CPU
// (4.0 ms wall: almost all of it the one synced commit of the recovered lives); unlock 3.7 ms
// wall (0.44 ms CPU), one commit where there were 299 (44 ms).
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A store file in a fresh temporary directory, a scene with the tunables, and a save store
// that can be opened again and again.
struct Bench {
    Bench() {
        qv::SetLogLevel(qv::LogLevel::Warning); // the mission writes log two lines each
        std::string tmpl = (fs::temp_directory_path() / "quelvar-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        store = std::make_unique<qv::PrefStore>((dir / "prefs.sqlite3").string());
        qv::Prefs::Use(store.get());
        qv::platform::SetLocalNow(*qv::DateTime::Parse("2026-12-23 14:00:00"));
        scene = std::make_unique<qv::Scene>();
        qv::Node* n = scene->CreateNode("DataManager");
        auto* c = n->AddComponent<ConfigureManager>();
        c->Basic_HP = 5;
        c->HP_Recover_Time = 30;
        c->StageCoinList.assign(300, {20, 40, 60});
        scene->Begin();
    }
    ~Bench() {
        scene.reset();
        qv::Prefs::Use(nullptr);
        store.reset();
        fs::remove_all(dir);
        qv::platform::ResetClock();
        qv::SetLogLevel(qv::LogLevel::Debug);
    }
    SaveManager* Open() {
        if (saveNode) scene->DestroyImmediate(saveNode);
        saveNode = scene->CreateNode("Save");
        return saveNode->AddComponent<SaveManager>();
    }
    fs::path dir;
    std::unique_ptr<qv::PrefStore> store;
    std::unique_ptr<qv::Scene> scene;
    qv::Node* saveNode = nullptr;
};

void BM_LoadFullProfile(benchmark::State& state) {
    Bench b;
    std::string stars, owned = "1_1001_2001";
    for (int i = 0; i < 300; ++i) stars += (i ? "_" : "") + std::to_string(1 + i % 3);
    for (int i = 0; i < 27; ++i) owned += "_" + std::to_string(2 + i);
    b.store->SetString("ChallengeMissionData", stars);
    b.store->SetString("UnlockBowList", owned);
    b.store->SetInt("SaveID", 1);
    b.store->SetInt("NowHP", 3);
    b.store->SetString("HPRecoveTime", "2026-12-23 13:50:00");
    b.store->SetInt("PlayerMoney", 123456);
    b.store->SetString("IsPassTutorial", "true");
    for (auto _ : state) {
        SaveManager* sm = b.Open();
        benchmark::DoNotOptimize(sm->playerData.ChallengeMissionData.size());
        if (sm->playerData.ChallengeMissionData.size() != 300 || sm->playerData.UnlockEquipmentList.size() != 30)
            state.SkipWithError("the profile did not load whole");
    }
}
BENCHMARK(BM_LoadFullProfile)->Unit(benchmark::kMillisecond);

void BM_LoadAbsurdProfile(benchmark::State& state) {
    Bench b;
    const char* starts[] = {"0002-01-01 00:00:00", "9999-12-31 23:59:59"};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.store->SetInt("NowHP", INT32_MIN);
        b.store->SetString("HPRecoveTime", starts[i++ % 2]);
        b.store->SetInt("PlayerMoney", INT32_MAX);
        state.ResumeTiming();
        SaveManager* sm = b.Open();
        benchmark::DoNotOptimize(sm->playerData.nowHP);
    }
}
BENCHMARK(BM_LoadAbsurdProfile)->Unit(benchmark::kMillisecond);

void BM_DebugUnlockAll(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.store->DeleteAll();
        SaveManager* sm = b.Open();
        state.ResumeTiming();
        sm->UnlockAllMissions(299);
        if (sm->playerData.ChallengeMissionData.size() != 299) state.SkipWithError("not every mission was recorded");
    }
}
BENCHMARK(BM_DebugUnlockAll)->Unit(benchmark::kMillisecond);

} // namespace
