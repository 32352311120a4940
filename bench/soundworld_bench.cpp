// Per-frame cost of the sound bridge and the world tint.
//   AudioSync: one frame's sync over a scene of 3,000 nodes (a UI-sized tree) holding 30 playing
//     voices, on the silent backend (goal < 100 us: it runs every frame).
//   WorldTint: one ChangeWorldColor over the shipped town square (the largest map), which runs
//     at every stage start and every frame of a cleared hunt's 1 s fade (goal < 200 us).
// Measured: see soundworld_bench.md (about 16 us and 75 us).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Manager/WorldManager.h"
#include "assets/Assets.h"
#include "audio/AudioSystem.h"
#include "components/AudioSource.h"
#include "core/Time.h"
#include "scene/Scene.h"

namespace {

// Found as the game finds it ($QUELVAR_CONTENT, ./content, beside the build directory).
const std::string kContent = qv::Assets::FindContentDir().string();

void BM_AudioSync(benchmark::State& state) {
    qv::Time::Reset();
    qv::AudioSystem::Init(true, kContent);
    {
        qv::Scene scene;
        // A wide, shallow tree like a UI: 30 panels of 100 widgets.
        for (int p = 0; p < 30; ++p) {
            qv::Node* panel = scene.CreateNode("Panel");
            for (int w = 0; w < 99; ++w) scene.CreateNode("Widget", panel);
        }
        qv::Node* voices = scene.CreateNode("AudioManager");
        for (int v = 0; v < 30; ++v) {
            auto* src = scene.CreateNode("Voice", voices)->AddComponent<qv::AudioSource>();
            src->clip = "BGM_LOBBY";
            src->loop = true;
            src->Play();
        }
        scene.Begin();
        qv::AudioSystem::Sync(scene, 1.0 / 60);
        for (auto _ : state) qv::AudioSystem::Sync(scene, 1.0 / 60);
        state.counters["voices"] = double(qv::AudioSystem::Voices().size());
    }
    qv::AudioSystem::Shutdown();
}
BENCHMARK(BM_AudioSync)->Unit(benchmark::kMicrosecond);

void BM_WorldTint(benchmark::State& state) {
    qv::Time::Reset();
    qv::Assets assets{std::filesystem::path(kContent)};
    qv::Scene scene;
    auto* world = scene.CreateNode("WorldManager")->AddComponent<WorldManager>();
    world->WorldMapList.push_back(assets.Template("WorldMap_5", &scene));
    if (!world->WorldMapList[0]) {
        state.SkipWithError("no content/prefabs/worlds/WorldMap_5.json");
        return;
    }
    scene.Begin();
    world->SetWorldMap(1);
    int flip = 0;
    for (auto _ : state) {
        world->WorldColor = (++flip & 1) ? WorldManager::ZombieWorldColor : qv::Color::White();
        world->ChangeWorldColor();
    }
    state.counters["nodes"] = 648;
}
BENCHMARK(BM_WorldTint)->Unit(benchmark::kMicrosecond);

} // namespace
