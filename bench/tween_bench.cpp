// Tweens at the game's scale, against the tweeny library doing the same work in the same run.
//   AdvanceVsTweeny/N   N node tweens (local X, OutQuad, looping) advanced one frame, and N tweeny
//                       tweens of the same curve stepped one frame and written to the same nodes, in
//                       alternating rounds timed apart (x_tweeny: tweeny's time / ours, the median
//                       of the rounds; goal at least 2)
//   TweenyAdvance/N, Advance/N   each side alone, for its time per tween
//   FreezeAll/N         pausing then resuming every target of N tweens, as a pause panel would
//                       (goal: 10,000 in under 1 ms)
//   OneTarget/N         pause, resume, is-tweening and find of one target among N tweens (flat in N)
// Results: tween_bench.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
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

// N tweeny tweens of the same curve and lengths as the engine's below, each written to its node.
struct TweenyTweens {
    using T = tweeny::tween<float>;
    explicit TweenyTweens(const std::vector<qv::Node*>& nodes) : nodes(nodes) {
        for (size_t i = 0; i < nodes.size(); ++i)
            tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000 + int(i % 7)).via(tweeny::easing::quadraticOut));
    }
    void Frame() {
        for (size_t i = 0; i < tweens.size(); ++i) {
            T& t = tweens[i];
            if (t.progress() >= 1.0f) t.seek(0);
            nodes[i]->localPosition.x = t.step(16);
        }
    }
    std::vector<qv::Node*> nodes;
    std::vector<T> tweens;
};

// The engine's tweens of the same work: local X of each node, OutQuad, looping, 1 to 1.042 s.
qv::TweenManager& EngineTweens(Nodes& s) {
    for (size_t i = 0; i < s.nodes.size(); ++i)
        qv::DOLocalMoveX(s.nodes[i], 1.0f, 1.0f + 0.007f * float(i % 7)).SetLoops(-1);
    qv::TweenManager& tweens = s.scene.Tweens();
    tweens.Advance(1.0f / 60);
    return tweens;
}

void TweenyAdvance(benchmark::State& state) {
    Nodes s(int(state.range(0)));
    TweenyTweens tweeny(s.nodes);
    const double t0 = CpuNs();
    long long frames = 0;
    for (auto _ : state) {
        tweeny.Frame();
        ++frames;
    }
    state.counters["ns_per_tween"] = NsPerTween(state, t0, frames);
}
BENCHMARK(TweenyAdvance)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void Advance(benchmark::State& state) {
    Nodes s(int(state.range(0)));
    qv::TweenManager& tweens = EngineTweens(s);
    const double t0 = CpuNs();
    long long frames = 0;
    for (auto _ : state) {
        tweens.Advance(1.0f / 60);
        ++frames;
    }
    state.counters["ns_per_tween"] = NsPerTween(state, t0, frames);
}
BENCHMARK(Advance)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The two sides take turns on the same nodes, a few frames each, in alternating order: both meet
// the same load on a shared machine, and neither always follows the other into the caches. The
// ratio is the median over the rounds, so that a burst of load in a few of them does not sway it.
void AdvanceVsTweeny(benchmark::State& state) {
    constexpr int kFrames = 8;
    Nodes s(int(state.range(0)));
    TweenyTweens tweeny(s.nodes);
    qv::TweenManager& tweens = EngineTweens(s);
    tweeny.Frame();
    double oursNs = 0, theirsNs = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        double ours = 0, theirs = 0;
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (ratios.size() % 2 == 0);
            const double t0 = CpuNs();
            for (int f = 0; f < kFrames; ++f) {
                if (oursNow) tweens.Advance(1.0f / 60);
                else tweeny.Frame();
            }
            (oursNow ? ours : theirs) += CpuNs() - t0;
        }
        oursNs += ours;
        theirsNs += theirs;
        ratios.push_back(theirs / ours);
    }
    const double perTween = double(state.iterations()) * kFrames * double(state.range(0));
    state.counters["ns_per_tween"] = oursNs / perTween;
    state.counters["tweeny_ns"] = theirsNs / perTween;
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    state.counters["x_tweeny"] = ratios[ratios.size() / 2];
}
BENCHMARK(AdvanceVsTweeny)->Arg(1000)->Arg(10000)->MinTime(2)->Unit(benchmark::kMicrosecond);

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
