// Per-frame cost of the engine core.
//   TweenAdvance: 10,000 position tweens advanced one frame (goal < 100 ns per tween per frame).
//   UpdatePhase: 1,000 nodes with one per-frame component each, one update phase (goal < 20 us).
// Measured (RelWithDebInfo, g++ and clang++, one core of the build machine): TweenAdvance about
// 12-14 ns per tween (120-140 us per frame), UpdatePhase about 3.5 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Time.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

namespace {

void BM_TweenAdvance(benchmark::State& state) {
    const int count = int(state.range(0));
    qv::Time::Reset();
    qv::Scene scene;
    std::vector<qv::Node*> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(scene.CreateNode("N"));
    // Forever back-and-forth, so the set of live tweens stays the same for the whole run.
    for (qv::Node* n : nodes) qv::DOLocalMove(n, {1, 2, 3}, 1.0f).SetLoops(-1, qv::LoopType::Yoyo);
    auto& tweens = scene.Tweens();
    tweens.Advance(1.0f / 60); // pending -> active
    for (auto _ : state) tweens.Advance(1.0f / 60);
    benchmark::DoNotOptimize(nodes.back()->localPosition);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_tween"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenAdvance)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Spinner : public qv::Component {
    QV_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += qv::Time::deltaTime() * 90.0f; }
};

void BM_UpdatePhase(benchmark::State& state) {
    const int count = int(state.range(0));
    qv::Time::Reset();
    qv::Time::BeginFrame(1.0f / 60);
    qv::Scene scene;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < count; ++i) spinners.push_back(scene.CreateNode("N")->AddComponent<Spinner>());
    scene.Begin();
    scene.UpdatePhase(); // first-run steps out of the way
    for (auto _ : state) scene.UpdatePhase();
    benchmark::DoNotOptimize(spinners.back()->angle);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdatePhase)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
