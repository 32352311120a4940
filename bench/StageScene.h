#pragma once
// Mission 18 (snow, lamps, houses, moving targets, the modelled bow, hand and scope) after 200
// frames of play, and two off-screen windows to draw it in, 1080×1920 and 540×960: the scene the
// render benchmarks measure.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "GameHost.h"
#include "render/RenderDevice.h"
#include "render/SceneRenderer.h"
#include "render/Window.h"

namespace qvbench {

struct Target {
    std::unique_ptr<qv::Window> window;
    std::unique_ptr<qv::RenderDevice> device;
    std::unique_ptr<qv::SceneRenderer> renderer;
};

struct StageScene {
    std::unique_ptr<qv::app::GameHost> host; // null when the stage did not start
    Target big, small;
};

inline Target MakeTarget(int w, int h) {
    Target t;
    qv::WindowOptions o;
    o.offscreen = true;
    o.width = w;
    o.height = h;
    o.highDpi = false;
    std::string err;
    t.window = qv::Window::Create(o, &err);
    if (t.window) t.device = qv::RenderDevice::Create(&err);
    if (t.device) t.renderer = std::make_unique<qv::SceneRenderer>(*t.device, "");
    return t;
}

// `dataDirName` names the benchmark's own data dir under the temporary folder.
inline StageScene* MakeStageScene(const std::string& dataDirName) {
    auto* s = new StageScene;
    s->small = MakeTarget(540, 960);
    s->big = MakeTarget(1080, 1920);
    if (!s->big.renderer || !s->small.renderer) return s;
    qv::app::Options o;
    o.mode = qv::app::Options::Mode::Screenshot;
    o.dataDir = (std::filesystem::temp_directory_path() / (dataDirName + "-" + std::to_string(getpid()))).string();
    o.stage = 18;
    o.width = 1080;
    o.height = 1920;
    o.now = "2026-03-01 12:00:00";
    s->host = std::make_unique<qv::app::GameHost>(o);
    std::string error;
    if (!s->host->Start(error)) {
        s->host.reset();
        return s;
    }
    for (int i = 0; i < 200; ++i) s->host->Frame({}, qv::app::kHeadlessFrame);
    return s;
}

} // namespace qvbench
