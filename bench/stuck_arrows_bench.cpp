// A headless frame of a real stage (mission 2 through the game's own scene) with spent arrows
// stuck in its targets, as a long stage leaves them: arrows loosed and ended at a target, each
// kept on the target it struck. The frame should cost the same with 0 and with 300 of them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "GameHost.h"
#include "Games/Arrow.h"
#include "Games/Player.h"
#include "Games/TargetPrefab.h"
#include "Manager/_GameManager.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "scene/Scene.h"

namespace {

void StuckArrows(benchmark::State& state) {
    qv::SetLogLevel(qv::LogLevel::Warning);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "quelvar-bench-stuck";
    std::filesystem::remove_all(data);
    qv::app::Options o;
    o.mode = qv::app::Options::Mode::Headless;
    o.stage = 2;
    o.dataDir = data.string();
    qv::platform::SetDataDir(o.dataDir);
    qv::app::GameHost host(o);
    std::string error;
    if (!host.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 300; ++i) host.Frame({}, qv::app::kHeadlessFrame); // past ready/go
    _GameManager* gm = _GameManager::_inst;
    if (!Player::_inst || !gm || gm->TargetList.empty()) {
        state.SkipWithError((std::string("the stage did not start: ") + (Player::_inst ? "" : "no player ") +
                             (gm ? "" : "no game ") + (gm && gm->TargetList.empty() ? "no targets" : ""))
                                .c_str());
        return;
    }
    qv::Node* tmpl = Player::_inst->ArrowPrefab->gameObject();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        TargetPrefab* t = gm->TargetList[size_t(i) % gm->TargetList.size()].get();
        qv::Node* a = qv::Instantiate(tmpl, nullptr);
        a->SetActive(true);
        a->SetPosition(t->gameObject()->position() + qv::Vec3(0.02f * float(i % 17), 0.02f * float(i % 13), -0.1f));
        a->SetLocalEulerAngles({-90, 0, 0});
        Arrow* arrow = a->GetComponent<Arrow>();
        arrow->ShootBegin();
        arrow->ShootEnd(true);
        a->SetParent(t->gameObject(), true);
    }
    for (int i = 0; i < 10; ++i) host.Frame({}, qv::app::kHeadlessFrame);
    for (auto _ : state) host.Frame({}, qv::app::kHeadlessFrame);
    state.counters["arrows"] = n;
    qv::SetLogLevel(qv::LogLevel::Debug);
}
BENCHMARK(StuckArrows)->ArgName("stuck")->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
