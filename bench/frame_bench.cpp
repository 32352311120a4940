// Whole game frames (GameHost::Frame, headless, 1/60 s) on real stages: every shipped stage as
// the game loads it, and generated stages of N moving targets built from the same stage text the
// game reads, so each target has its real colliders, sounds and motion tweens.
//   ShippedStage/M      mission M after 4 s of play (the busiest is the goal's case)
//   MovingTargets/N     N side-to-side movers on a grid, after 4 s of play
//   ColdShippedStage/M  mission M's frames each after 32 MB of other memory traffic, as in a window
// Each case reports x_goal = its time / its goal (busiest stage and 200 movers 0.3 ms, 1,000
// movers 1.5 ms; under 1 passes) and x_empty = its time / an empty stage's frame measured in the
// same run (EmptyStage), which cancels a busy host's speed. Results: frame_bench.md.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameHost.h"
#include "core/Log.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;
using qv::app::GameHost;
using qv::app::Options;

namespace {

// This thread's CPU time in ns: on a machine shared with other work, wall time measures the
// neighbours as much as the frame.
double CpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

double gEmptyUs = 0; // the reference of this run

std::string MoverStage(int targets) {
    std::ostringstream s;
    s << "StageID_1,StageType_1,StageMap_1,ArrowNumber_5,Star1_20,Star2_35,Star3_45,WindForce_0,"
         "WindDirection_0,TimeLimit_0,TargetContect_";
    for (int i = 0; i < targets; ++i) {
        const int col = i % 20, row = (i / 20) % 10, deep = i / 200;
        s << (i ? "," : "") << "Target_37_" << (col - 10) * 1.2f << "_" << row * 1.2f << "_" << 40 + deep * 6
          << "_0.4_0.4_0.4_20_0_[AnimationNumber:1] [AnimationListMove0:1] [AnimationListRotate0:0] [NewType:0] "
             "[IsLoop:True] [LoopIgnore:False] [LoopFromFirst:False] [IsOverTurn:False] [MoveDistance:3] "
          << "[MoveTime:" << 1.5 + 0.01 * (i % 50)
          << "] [MoveSpeed:0] [RollSpeed:0] [RotateSpeed:0] [RotateAngle:0] "
             "[RotateTime:0] [OverTurnTime:0] [StandWaitTime:0] [LieWaitTime:0] [LieTime:0] [RockAngle:0] "
             "[RockTime:0] [RockNumber:0] [JumpDistance:0] [JumpTime:0] [JumpHeight:0] [JumpNumber:0] "
             "[BabyOutsideScale:0] [BabyOutsideScore:0] [BabyLayerNumber:0] [BabyOnceLayerScore:0] "
             "[BabyOnceLayerScale:0] [ZombieRandomX:0]";
    }
    return s.str();
}

// One headless game in a scratch data folder, started straight into a stage.
struct Game {
    // warmFrames: played at once, through the ready/go sequence, so that everything moves.
    explicit Game(Options o, int warmFrames = 240) {
        qv::SetLogLevel(qv::LogLevel::Warning);
        std::string tmpl = (fs::temp_directory_path() / "quelvar-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        o.mode = Options::Mode::Headless;
        o.contentDir = QUELVAR_SOURCE_DIR "/content";
        o.dataDir = dir.string();
        o.seed = 1;
        o.now = "2025-01-06 09:00:00";
        qv::app::ScriptParse none;
        std::string error;
        if (!qv::app::PrepareRun(o, none, error)) std::abort();
        host = std::make_unique<GameHost>(o);
        if (!host->Start(error)) {
            std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
            std::abort();
        }
        for (int i = 0; i < warmFrames; ++i) Frame();
    }
    ~Game() {
        host.reset();
        fs::remove_all(dir);
    }
    void Frame() { host->Frame({}, qv::app::kHeadlessFrame); }
    fs::path dir;
    std::unique_ptr<GameHost> host;
};

// Plays frames for the benchmark; returns this thread's CPU microseconds per frame.
double Frames(benchmark::State& state, Game& game) {
    const double t0 = CpuNs();
    long long n = 0;
    for (auto _ : state) {
        game.Frame();
        ++n;
    }
    return (CpuNs() - t0) / 1e3 / double(n);
}

template <class Make>
void Play(benchmark::State& state, Make make, double goalUs) {
    Game game(make());
    const double us = Frames(state, game);
    state.counters["x_goal"] = us / goalUs;
    if (gEmptyUs > 0) state.counters["x_empty"] = us / gEmptyUs;
    state.counters["components"] = double(game.host->scene().ComponentCount());
}

void EmptyStage(benchmark::State& state) {
    Game game([] {
        Options o;
        o.stageText = MoverStage(1);
        return o;
    }());
    gEmptyUs = Frames(state, game);
}
BENCHMARK(EmptyStage)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void ShippedStage(benchmark::State& state) {
    Play(
        state,
        [&] {
            Options o;
            o.stage = int(state.range(0));
            return o;
        },
        300);
}
BENCHMARK(ShippedStage)->DenseRange(1, 20)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Mission M's frames as a window plays them: between two frames the drawing (scene walk, vertex
// streams, a software rasteriser's tiles) passes through more memory than the caches hold, so
// each game frame starts cold. 32 MB is written between frames, outside the timing: cold_us is
// that frame, next_us the one played right after it (compare both with ShippedStage/M, frames
// back to back).
void ColdShippedStage(benchmark::State& state) {
    Options o;
    o.stage = int(state.range(0));
    Game game(o);
    std::vector<char> flush(32 << 20);
    double cold = 0, warm = 0;
    long long n = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < flush.size(); i += 64) flush[i] = char(flush[i] + 1);
        const double t0 = CpuNs();
        game.Frame();
        const double t1 = CpuNs();
        game.Frame();
        warm += CpuNs() - t1;
        cold += t1 - t0;
        ++n;
    }
    state.counters["cold_us"] = cold / 1e3 / double(n);
    state.counters["next_us"] = warm / 1e3 / double(n);
}
BENCHMARK(ColdShippedStage)->Arg(15)->Arg(19)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The start of mission M in a game that has already run: the launcher that --stage M adds is
// held back for the game's first second (its first frames start every component), then lets
// the mission begin. Its first 4 s of frames, the one that builds the stage among them: reports
// the longest (x_goal: it over 2 ms) and which frame it was.
void StageStart(benchmark::State& state) {
    const int mission = int(state.range(0));
    double longest = 0, total = 0;
    int longestAt = -1, n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Options o;
        o.stage = mission;
        Game game(o, 0);
        qv::Node* launcher = game.host->scene().FindAnywhere("StageLauncher");
        if (!launcher) std::abort();
        launcher->SetActive(false);
        for (int i = 0; i < 60; ++i) game.Frame();
        launcher->SetActive(true);
        state.ResumeTiming();
        for (int i = 0; i < 240; ++i) {
            const double t0 = CpuNs();
            game.Frame();
            const double us = (CpuNs() - t0) / 1e3;
            total += us;
            ++n;
            if (us > longest) longest = us, longestAt = i;
        }
    }
    state.counters["longest_us"] = longest;
    state.counters["longest_at"] = longestAt;
    state.counters["x_goal"] = longest / 2000;
    state.counters["mean_us"] = total / n;
}
BENCHMARK(StageStart)->DenseRange(1, 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void MovingTargets(benchmark::State& state) {
    const int n = int(state.range(0));
    Play(
        state,
        [&] {
            Options o;
            o.stageText = MoverStage(n);
            return o;
        },
        n <= 200 ? 300 : 1500);
}
BENCHMARK(MovingTargets)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Iterations(1200)->Unit(benchmark::kMicrosecond);

} // namespace
