// What the look costs on a shipped stage: mission 18 (snow, lamps, houses, moving targets,
// the modelled bow, hand and scope) after 200 frames of play, drawn off-screen at 1080×1920 and
// 540×960 with each quality preset in the same run, and a frame that only clears and swaps as the
// floor. The *_VsLow benchmarks alternate a Low frame and a preset's frame in every iteration,
// so a busy machine slows both alike; their `ratio` counter is the preset's cost over Low's.
// Figures: bench/look_bench.md.
#include <benchmark/benchmark.h>

#include <chrono>

#include "StageScene.h"

namespace {

using qvbench::Target;
using Bench = qvbench::StageScene;

// Builds the scene on the first call and hands the same one to later callers, so all benchmarks
// here draw one frozen moment of play. It is never deleted; its host is null if either window got
// no renderer or the stage did not start.
Bench* Get() {
    static Bench* b = qvbench::MakeStageScene("quelvar-look-bench");
    return b;
}

// Times one preset on one window. The game does not advance between iterations, so each draws the
// same scene state and the cost is the drawing alone.
void Draw(benchmark::State& state, Target& t, qv::RenderQuality q) {
    Bench* b = Get();
    if (!b->host || !t.renderer) return state.SkipWithError("no off-screen OpenGL 3.3 or the stage did not start");
    // Different benchmarks draw to the two windows, so the one in use has to be made current
    // before its device gets any work.
    t.window->MakeCurrent();
    t.device->SetQuality(q);
    const int w = t.window->DrawableWidth(), h = t.window->DrawableHeight();
    for (auto _ : state) {
        t.renderer->Render(b->host->scene(), w, h);
        t.window->Swap();
        // Inside the timed loop, so that an iteration covers the wait for the drawing and not just
        // the handing over of commands.
        t.device->Finish();
    }
    state.counters["draw_calls"] = t.device->Stats().drawCalls;
    // A rate divides by elapsed time: 500 iterations in 2 s give 250.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Keeps its own clock for each preset, since the benchmark's time covers the pair: 4 ms for Low
// and 6 ms for the preset report about 10 ms, with a ratio of 1.5.
void VersusLow(benchmark::State& state, Target& t, qv::RenderQuality q) {
    Bench* b = Get();
    if (!b->host || !t.renderer) return state.SkipWithError("no off-screen OpenGL 3.3 or the stage did not start");
    t.window->MakeCurrent();
    const int w = t.window->DrawableWidth(), h = t.window->DrawableHeight();
    using Clock = std::chrono::steady_clock;
    double spent[2] = {0, 0};
    auto frame = [&](qv::RenderQuality preset, double& total) {
        // Set ahead of the clock, so the call itself is not counted, only work that drawing does
        // because of it.
        t.device->SetQuality(preset);
        const auto start = Clock::now();
        t.renderer->Render(b->host->scene(), w, h);
        t.window->Swap();
        t.device->Finish();
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    frame(qv::RenderQuality::Low, spent[0]); // warm both: targets and shadow maps are made on first use
    frame(q, spent[1]);
    // Drops the warm-up frames, so each sum holds one frame per iteration and can be divided by n.
    spent[0] = spent[1] = 0;
    for (auto _ : state) {
        frame(qv::RenderQuality::Low, spent[0]);
        frame(q, spent[1]);
    }
    const double n = double(state.iterations());
    state.counters["low_ms"] = spent[0] / n;
    state.counters["preset_ms"] = spent[1] / n;
    state.counters["ratio"] = spent[0] > 0 ? spent[1] / spent[0] : 0.0;
}

// Hands the device a frame with only its size set, so no scene is walked.
void ClearSwap(benchmark::State& state, Target& t) {
    if (!Get()->host || !t.renderer) return state.SkipWithError("no off-screen OpenGL 3.3");
    t.window->MakeCurrent();
    qv::FrameDesc frame;
    frame.width = t.window->DrawableWidth();
    frame.height = t.window->DrawableHeight();
    for (auto _ : state) {
        t.device->Render(frame);
        t.window->Swap();
        t.device->Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Get() runs as an argument here, before the timed loop, so building the scene is not measured by
// whichever benchmark comes first.
void BM_Stage18_1080x1920_Low(benchmark::State& s) { Draw(s, Get()->big, qv::RenderQuality::Low); }
void BM_Stage18_1080x1920_Medium(benchmark::State& s) { Draw(s, Get()->big, qv::RenderQuality::Medium); }
void BM_Stage18_540x960_Low(benchmark::State& s) { Draw(s, Get()->small, qv::RenderQuality::Low); }
void BM_Stage18_540x960_Medium(benchmark::State& s) { Draw(s, Get()->small, qv::RenderQuality::Medium); }
void BM_Stage18_1080x1920_High(benchmark::State& s) { Draw(s, Get()->big, qv::RenderQuality::High); }
void BM_Stage18_540x960_High(benchmark::State& s) { Draw(s, Get()->small, qv::RenderQuality::High); }
void BM_Stage18_1080x1920_MediumVsLow(benchmark::State& s) { VersusLow(s, Get()->big, qv::RenderQuality::Medium); }
void BM_Stage18_1080x1920_HighVsLow(benchmark::State& s) { VersusLow(s, Get()->big, qv::RenderQuality::High); }
void BM_Stage18_540x960_MediumVsLow(benchmark::State& s) { VersusLow(s, Get()->small, qv::RenderQuality::Medium); }
void BM_Stage18_540x960_HighVsLow(benchmark::State& s) { VersusLow(s, Get()->small, qv::RenderQuality::High); }
void BM_ClearSwap_1080x1920(benchmark::State& s) { ClearSwap(s, Get()->big); }
void BM_ClearSwap_540x960(benchmark::State& s) { ClearSwap(s, Get()->small); }

// Real time, because CPU time would leave out waiting; it also decides when MinTime is reached and
// what fps divides by.
BENCHMARK(BM_Stage18_1080x1920_Low)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_1080x1920_Medium)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960_Low)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960_Medium)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_1080x1920_High)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960_High)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Twice the minimum time of the single-preset runs, as each iteration draws two frames.
BENCHMARK(BM_Stage18_1080x1920_MediumVsLow)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_Stage18_1080x1920_HighVsLow)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960_MediumVsLow)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960_HighVsLow)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_ClearSwap_1080x1920)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ClearSwap_540x960)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace
