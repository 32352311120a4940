// Tweens at the game's scale, against the tweeny library doing the same work in the same run.
//   Advance/N           N node tweens (local X, OutQuad, looping) advanced one frame
//   TweenyAdvance/N     N tweeny tweens of the same curve stepped one frame and written to the nodes
//                       (x_tweeny on Advance = tweeny's time / ours; goal at least 2)
//   FreezeAll/N         pausing then resuming every target of N tweens, as a pause panel would
//                       (goal: 10,000 in under 1 ms)
//   OneTarget/N         pause, resume, is-tweening and find of one target among N tweens (flat in N)
// Results: tween_bench.md.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <map>
#include <tweeny/tweeny.h>
#include <vector>

#include "core/Time.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

namespace {

// This thread's CPU time in ns: on a machine shared with other work, wall time measures the
// neighbours as much as the frame.
double CpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

std::map<long long, double> gTweenyNs; // per tween, by count, measured in this run

struct Nodes {
    explicit Nodes(int count) {
        qv::Time::Reset();
        for (int i = 0; i < count; ++i) nodes.push_back(scene.CreateNode("N"));
    }
    qv::Scene scene;
    std::vector<qv::Node*> nodes;
};

double NsPerTween(benchmark::State& state, double t0, long long frames) {
    return (CpuNs() - t0) / double(frames) / double(state.range(0));
}

void TweenyAdvance(benchmark::State& state) {
    Nodes s(int(state.range(0)));
    using T = tweeny::tween<float>;
    std::vector<T> tweens;
    for (size_t i = 0; i < s.nodes.size(); ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000 + int(i % 7)).via(tweeny::easing::quadraticOut));
    const double t0 = CpuNs();
    long long frames = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) {
            T& t = tweens[i];
            if (t.progress() >= 1.0f) t.seek(0);
            s.nodes[i]->localPosition.x = t.step(16);
        }
        ++frames;
    }
    gTweenyNs[state.range(0)] = NsPerTween(state, t0, frames);
    state.counters["ns_per_tween"] = gTweenyNs[state.range(0)];
}
BENCHMARK(TweenyAdvance)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void Advance(benchmark::State& state) {
    Nodes s(int(state.range(0)));
    for (size_t i = 0; i < s.nodes.size(); ++i)
        qv::DOLocalMoveX(s.nodes[i], 1.0f, 1.0f + 0.007f * float(i % 7)).SetLoops(-1);
    auto& tweens = s.scene.Tweens();
    tweens.Advance(1.0f / 60);
    const double t0 = CpuNs();
    long long frames = 0;
    for (auto _ : state) {
        tweens.Advance(1.0f / 60);
        ++frames;
    }
    const double ns = NsPerTween(state, t0, frames);
    state.counters["ns_per_tween"] = ns;
    if (gTweenyNs.count(state.range(0))) state.counters["x_tweeny"] = gTweenyNs[state.range(0)] / ns;
}
BENCHMARK(Advance)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void FreezeAll(benchmark::State& state) {
    Nodes s(int(state.range(0)));
    for (qv::Node* n : s.nodes) qv::DOLocalMoveX(n, 1.0f, 1.0f).SetLoops(-1);
    s.scene.Tweens().Advance(1.0f / 60);
    const double t0 = CpuNs();
    for (auto _ : state) {
        for (qv::Node* n : s.nodes) qv::DOPause(n);
        for (qv::Node* n : s.nodes) qv::DOPlay(n);
    }
    // The goal is per 10,000 targets frozen (the pause alone is half of each iteration).
    const double msPause = (CpuNs() - t0) / 1e6 / double(state.iterations()) / 2;
    state.counters["ms_per_10k"] = msPause * 10000.0 / double(state.range(0));
}
BENCHMARK(FreezeAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void OneTarget(benchmark::State& state) {
    Nodes s(int(state.range(0)));
    for (qv::Node* n : s.nodes) qv::DOLocalMoveX(n, 1.0f, 1.0f).SetLoops(-1);
    auto& tweens = s.scene.Tweens();
    tweens.Advance(1.0f / 60);
    qv::Node* one = s.nodes[s.nodes.size() / 2];
    const qv::TweenHandle handle(qv::DOLocalMoveY(one, 1.0f, 1.0f).SetLoops(-1));
    for (auto _ : state) {
        tweens.Pause(one);
        tweens.Play(one);
        benchmark::DoNotOptimize(tweens.IsTweening(one));
        benchmark::DoNotOptimize(handle.get());
    }
}
BENCHMARK(OneTarget)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

} // namespace
