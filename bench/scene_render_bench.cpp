// A busy stage through the scene adapter at the default 540×960 portrait size, off-screen:
// 200 mesh nodes of mixed shapes under one camera and a light, and a 300-widget UI (200 images,
// 100 texts) on two canvases. BuildFrame is the adapter's own cost (walk, culling, text layout);
// Frame is BuildFrame + drawing + waiting for the GPU. Figures: bench/scene_render_bench.md.
#include <benchmark/benchmark.h>

#include <random>

#include "components/Camera.h"
#include "components/Light.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "platform/Platform.h"
#include "render/SceneRenderer.h"
#include "render/Window.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

namespace {

// Measures the scene adapter twice over one shared scene: gathering a frame alone, then gathering,
// drawing and waiting for the device. Get builds the window, device, node tree and adapter on its
// first call and returns the same object afterwards. Neither benchmark advances the scene or moves
// a node, so each iteration gathers the same content and the two results can be set side by side.
// Both must check for a null renderer first, because that is how a failed setup shows.
constexpr int W = 540, H = 960;

struct Bench {
    std::unique_ptr<qv::Window> window;
    std::unique_ptr<qv::RenderDevice> device;
    std::unique_ptr<qv::Scene> scene;
    std::unique_ptr<qv::SceneRenderer> renderer;
};

Bench* Get() {
    // Built once, however often the library enters the benchmarks, and kept until the process
    // ends. Both benchmarks therefore see the very same nodes.
    static Bench* b = [] {
        auto* s = new Bench;
        qv::WindowOptions o;
        o.offscreen = true;
        o.width = W;
        o.height = H;
        std::string err;
        s->window = qv::Window::Create(o, &err);
        if (s->window) s->device = qv::RenderDevice::Create(&err);
        // Covers a failed window as well as a failed device, since the device is tried only after
        // the window exists. The scene and renderer stay null too.
        if (!s->device) return s;
        // The same W and H go to the platform, the canvases and later the render calls, so layout
        // and drawing agree on the size. Change them together.
        qv::platform::SetScreenSize(W, H);
        qv::Canvas::SetScreenSize(W, H);
        s->scene = std::make_unique<qv::Scene>();
        s->renderer = std::make_unique<qv::SceneRenderer>(*s->device);
        qv::Scene& sc = *s->scene;

        qv::Node* cam = sc.CreateNode("MainCamera");
        cam->localPosition = {0, 2, -8};
        auto* c = cam->AddComponent<qv::Camera>();
        c->farClipPlane = 6000;
        qv::Node* sun = sc.CreateNode("Sun");
        sun->SetLocalEulerAngles({50, -30, 0});
        sun->AddComponent<qv::Light>();

        // The fixed seed repeats the same layout on every run. Adding or removing a draw from it
        // shifts all the values after that point, and so changes the scene being measured.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const qv::PrimitiveKind kinds[] = {qv::PrimitiveKind::Box,      qv::PrimitiveKind::Sphere,
                                           qv::PrimitiveKind::Cylinder, qv::PrimitiveKind::Cone,
                                           qv::PrimitiveKind::Capsule,  qv::PrimitiveKind::Annulus};
        qv::Node* targets = sc.CreateNode("Targets");
        for (int i = 0; i < 200; ++i) {
            qv::Node* n = sc.CreateNode("Target", targets);
            n->localPosition = {u(rng) * 12 - 6, u(rng) * 8 - 2, u(rng) * 30 + 2};
            n->SetLocalEulerAngles({u(rng) * 360, u(rng) * 360, 0});
            n->layer = 9;
            auto& m = n->AddComponent<qv::MeshFilter>()->mesh;
            // Every kind gets the same three dimensions, so nodes of one kind differ only in
            // transform and colour. That leaves six distinct mesh descriptions for 200 nodes.
            m.kind = kinds[i % 6];
            m.radius = 0.5f;
            m.innerRadius = 0.3f;
            m.height = 1;
            n->AddComponent<qv::MeshRenderer>()->material.color = qv::Color(u(rng), u(rng), u(rng));
        }

        const char* lines[] = {"Score 1250", "Arrows 3/10", "得分 三星", "<color=#ffd700>Perfect!</color>", "Wind 2.5"};
        for (int canvasIndex = 0; canvasIndex < 2; ++canvasIndex) {
            qv::Node* canvas = sc.CreateNode("Canvas");
            canvas->AddComponent<qv::RectTransform>();
            // Distinct sorting orders, 0 and 1, give the two overlapping canvases a definite
            // order.
            canvas->AddComponent<qv::Canvas>()->sortingOrder = canvasIndex;
            for (int i = 0; i < 150; ++i) {
                qv::Node* n = sc.CreateNode("W", canvas);
                auto* rt = n->AddComponent<qv::RectTransform>();
                rt->sizeDelta = {60 + u(rng) * 200, 30 + u(rng) * 60};
                // Positions span 700 by 1200 units, more than the 540 by 960 screen, so widgets
                // are not confined to its middle.
                rt->SetAnchoredPosition({u(rng) * 700 - 350, u(rng) * 1200 - 600});
                // Every third widget is a text: 50 texts and 100 images on each canvas,
                // interleaved rather than grouped.
                if (i % 3 == 2) {
                    auto* t = n->AddComponent<qv::Text>();
                    t->text = lines[i % 5];
                    t->fontSize = 26;
                } else {
                    auto* img = n->AddComponent<qv::Image>();
                    img->color = qv::Color(u(rng), u(rng), u(rng), 0.8f);
                }
            }
        }
        return s;
    }();
    return b;
}

void BM_SceneBuildFrame(benchmark::State& state) {
    Bench* b = Get();
    if (!b->renderer) {
        state.SkipWithError("no off-screen OpenGL 3.3");
        return;
    }
    std::size_t quads = 0;
    for (auto _ : state) {
        // The description is made and destroyed inside the loop, so its allocations count in the
        // time. Nothing is drawn here, hence no wait for the device.
        qv::FrameDesc f = b->renderer->BuildFrame(*b->scene, W, H);
        quads = f.ui.size();
        benchmark::DoNotOptimize(f);
    }
    // Taken from the last frame built. It counts quads, not widgets, and a text can give several.
    state.counters["ui_quads"] = double(quads);
}
BENCHMARK(BM_SceneBuildFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneFrame(benchmark::State& state) {
    Bench* b = Get();
    if (!b->renderer) {
        state.SkipWithError("no off-screen OpenGL 3.3");
        return;
    }
    for (auto _ : state) {
        b->renderer->Render(*b->scene, W, H);
        // Holds the iteration open until the drawing is done, so that the time is that of a
        // finished frame.
        b->device->Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The counts come from the device, which does the drawing for the adapter, and are read after
    // the loop, outside the timing.
    state.counters["draw_calls"] = b->device->Stats().drawCalls;
    state.counters["ui_quads"] = b->device->Stats().uiQuads;
}
// Wall time, so that the wait in Finish and work on other threads count; the fps figure follows
// the same clock.
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
