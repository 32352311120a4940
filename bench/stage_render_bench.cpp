// What drawing a shipped stage costs on the machine's GL (Mesa llvmpipe here): mission 18 (snow,
// lamps, houses, moving targets, the modelled bow, hand and scope with its lens view) after 200
// frames of play, at 1080×1920 and 540×960, at the default quality. Each size runs twice in the same
// process: as the renderer submits it (merged still meshes, sorted and culled batches) and with
// that submission work switched off (every item drawn as gathered), so the before and after come
// from one run. Each benchmark also times, right after itself, the same number of frames that only
// clear and swap: `x_floor` is the frame's cost over that floor of the rasteriser. The `Playing`
// ones let the game run a frame between drawn frames, so what moves in play moves here too.
// Figures: bench/stage_render_bench.md.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <sys/resource.h>

#include "StageScene.h"

namespace {

using qvbench::Target;
using Bench = qvbench::StageScene;

Bench* Get() {
    static Bench* b = qvbench::MakeStageScene("quelvar-stage-render-bench");
    return b;
}

// CPU time of the whole process, the rasteriser's threads included: on a loaded machine the wall
// clock also counts the time other programs held the cores, this only the work done.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU time of the calling thread alone, milliseconds.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Spent {
    double wall = 0, cpu = 0;
};

Spent ClearSwap(Target& t, long long frames) {
    qv::FrameDesc frame;
    frame.width = t.window->DrawableWidth();
    frame.height = t.window->DrawableHeight();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuSeconds();
    for (long long i = 0; i < frames; ++i) {
        t.device->Render(frame);
        t.window->Swap();
        t.device->Finish();
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ProcessCpuSeconds() - cpu};
}

// playing: the game runs a frame before each drawn one (outside the timing), so targets move, the
// shadow map is drawn again and pieces that move leave the merged scenery, as in play.
void Draw(benchmark::State& state, Target& t, bool submissionWork, bool playing = false) {
    Bench* b = Get();
    if (!b->host || !t.renderer) return state.SkipWithError("no off-screen OpenGL 3.3 or the stage did not start");
    t.window->MakeCurrent();
    t.device->SetQuality(t.device->DefaultQuality());
    t.renderer->SetSubmissionWork(submissionWork);
    const int w = t.window->DrawableWidth(), h = t.window->DrawableHeight();
    for (int i = 0; i <= qv::StillMeshes::kStillFrames; ++i) { // the scenery merges, outside the timing
        t.renderer->Render(b->host->scene(), w, h);
        t.window->Swap();
    }
    t.device->Finish();
    Spent spent;
    double gather = 0, submit = 0; // the main thread's CPU time in the scene walk and in the device's calls
    for (auto _ : state) {
        if (playing) {
            state.PauseTiming();
            b->host->Frame({}, qv::app::kHeadlessFrame);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuSeconds();
        const double t0 = ThreadCpuMs();
        const qv::FrameDesc frame = t.renderer->BuildFrame(b->host->scene(), w, h);
        const double t1 = ThreadCpuMs();
        t.device->Render(frame);
        submit += ThreadCpuMs() - t1;
        gather += t1 - t0;
        t.window->Swap();
        t.device->Finish();
        spent.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        spent.cpu += ProcessCpuSeconds() - cpu;
    }
    const qv::RenderStats st = t.device->Stats();
    const Spent floor = ClearSwap(t, state.iterations());
    const double n = double(state.iterations());
    t.renderer->SetSubmissionWork(true);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.meshInstances;
    state.counters["passes"] = st.cameraPasses;
    state.counters["triangles"] = st.triangles;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["floor_fps"] = floor.wall > 0 ? n / floor.wall : 0.0;
    state.counters["x_floor"] = floor.wall > 0 ? spent.wall / floor.wall : 0.0;
    state.counters["cpu_ms"] = spent.cpu * 1e3 / n; // per frame, every thread
    state.counters["cpu_x_floor"] = floor.cpu > 0 ? spent.cpu / floor.cpu : 0.0;
    state.counters["gather_ms"] = gather / n;
    state.counters["submit_ms"] = submit / n;
}

void BM_Stage18_1080x1920(benchmark::State& s) { Draw(s, Get()->big, true); }
void BM_Stage18_1080x1920_AsGathered(benchmark::State& s) { Draw(s, Get()->big, false); }
void BM_Stage18_540x960(benchmark::State& s) { Draw(s, Get()->small, true); }
void BM_Stage18_540x960_AsGathered(benchmark::State& s) { Draw(s, Get()->small, false); }
void BM_Stage18_1080x1920_Playing(benchmark::State& s) { Draw(s, Get()->big, true, true); }
void BM_Stage18_540x960_Playing(benchmark::State& s) { Draw(s, Get()->small, true, true); }

BENCHMARK(BM_Stage18_1080x1920)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_1080x1920_AsGathered)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960_AsGathered)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Last: the stage's clock runs on in these.
BENCHMARK(BM_Stage18_1080x1920_Playing)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Stage18_540x960_Playing)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
