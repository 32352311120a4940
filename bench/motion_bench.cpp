// Per-frame cost of target motion patterns.
//   MotionPatterns: 200 targets, each looping a two-step pattern (a 0.5 s move, then a 0.5 s
//   stand-by spinning about its vertical axis), 600 headless frames of 1/60 s; reported per frame
//   (the whole frame: first runs, per-frame spins, tweens and their changes of step).
//   Goal: under 0.2 ms per frame. Results in motion_bench.md.
#include <benchmark/benchmark.h>

#include <memory>

#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/_GameManager.h"
#include "core/Time.h"
#include "scene/Scene.h"

namespace {

constexpr int kFrames = 600;

void BuildTargets(qv::Scene& scene, int count) {
    auto* gm = scene.CreateNode("GameManager")->AddComponent<_GameManager>();
    qv::Node* parent = scene.CreateNode("TargetParent");
    gm->TargetParent = parent;
    for (int i = 0; i < count; ++i) {
        qv::Node* n = scene.CreateNode("Target", parent);
        n->localPosition = {float(i % 20) - 10, 1 + float(i / 20), 20};
        n->AddComponent<TargetPrefab>();
        auto* a = n->AddComponent<TargetAnimation>();
        a->AnimationNumber = 2;
        a->AnimationList_Move = {Animation_Move::水平移动, Animation_Move::待机};
        a->AnimationList_Rotate = {Animation_Rotate::不旋转, Animation_Rotate::水平旋转_循环};
        a->IsLoop = true;
        a->LoopFromFirst = true;
        a->MoveDistance = 1;
        a->MoveTime = 0.5f;
        a->StandWaitTime = 0.5f;
        a->RotateSpeed = 180;
        a->SaveInitialState();
    }
}

void BM_MotionPatterns(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        qv::Time::Reset();
        auto scene = std::make_unique<qv::Scene>();
        BuildTargets(*scene, count);
        scene->Frame(1.0f / 60); // first runs; the patterns start
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) scene->Frame(1.0f / 60);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    // seconds per frame
    state.counters["per_frame"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_MotionPatterns)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
