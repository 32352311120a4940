// Stage content: parsing each shipped stage text and building its layout from the templates
// (the work GameStart_PVE asks of DataManager), one stage per benchmark argument.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "assets/Assets.h"
#include "build/DataBuilder.h"

namespace {

// Holds the stage texts and the DataManager that both benchmarks share, so that file reading stays
// out of the timings.
struct Env {
    Env() : assets(qv::Assets::FindContentDir()), scratch(assets) {
        // Stops at the first missing number, so the texts have no gaps: with 1.txt, 2.txt and
        // 4.txt, only two are loaded.
        for (int n = 1;; ++n) {
            std::ifstream in(assets.ContentDir() / "stages" / (std::to_string(n) + ".txt"));
            if (!in) break;
            std::string t;
            std::getline(in, t);
            texts.push_back(t);
        }
    }
    qv::Assets assets;
    // Declared after assets, because members are constructed in this order and scratch is built
    // from assets.
    qv::app::LayoutScratch scratch;
    std::vector<std::string> texts; // stage n at n - 1
};

Env& E() {
    static Env env;
    return env;
}

void BM_ParseStage(benchmark::State& state) {
    Env& e = E();
    // Argument 5 reads texts[4]; at() throws if that stage was not loaded.
    const std::string& text = e.texts.at(size_t(state.range(0) - 1));
    for (auto _ : state) benchmark::DoNotOptimize(e.scratch.dm->StrToStageData(text));
}

void BM_BuildLayout(benchmark::State& state) {
    Env& e = E();
    // Parsed once ahead of the loop, so only BuildTargets is timed.
    const auto record = e.scratch.dm->StrToStageData(e.texts.at(size_t(state.range(0) - 1)));
    int targets = 0;
    for (auto _ : state) {
        const TargetLayoutBuild b = e.scratch.dm->BuildTargets(*record->TargetContect);
        if (!b.ok) state.SkipWithError(b.error.c_str());
        targets = b.built;
    }
    state.counters["targets"] = targets;
}

BENCHMARK(BM_ParseStage)->DenseRange(1, 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLayout)->DenseRange(1, 20)->Unit(benchmark::kMicrosecond);

} // namespace
