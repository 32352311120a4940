// Frame cost of a busy stage at the default 540×960 portrait size, off-screen (software GL here):
// 200 meshes of mixed shapes and colours plus a 300-quad UI with text.
// On the 15-core development machine (Mesa llvmpipe, RelWithDebInfo): about 70-75 frames/s,
// 8 draw calls per frame (sky, six instanced mesh batches, one UI batch); text layout of a
// dozen HUD lines about 37 µs.
#include <benchmark/benchmark.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "render/CameraMath.h"
#include "render/RenderDevice.h"
#include "render/Text.h"
#include "render/Window.h"

namespace {

// Times two things apart: drawing one fixed frame on an off-screen device, and laying out text
// with no device. BuildScene makes the window, device, font and frame description once and hands
// the same object to each later call. The frame benchmark then submits that unchanged description
// again and again, so each pass has the same work. A null renderer in the shared object means that
// the setup failed, and has to be checked before drawing. The text benchmark loads its own font,
// so it runs without a GL context.
constexpr int W = 540, H = 960;

struct Scene {
    std::unique_ptr<qv::Window> window;
    std::unique_ptr<qv::RenderDevice> renderer;
    std::shared_ptr<qv::Font> font;
    qv::FrameDesc frame;
};

// 200 meshes, 300 UI quads (about a third of them text glyphs).
Scene* BuildScene() {
    // The library may enter a benchmark function several times while it settles on an iteration
    // count; the static keeps the setup to the first call. The object then lives until the process
    // ends.
    static Scene* scene = [] {
        auto* s = new Scene;
        qv::WindowOptions o;
        o.offscreen = true;
        o.width = W;
        o.height = H;
        std::string err;
        s->window = qv::Window::Create(o, &err);
        // Both early returns leave the renderer null, whichever step failed, so callers need to
        // test just that one pointer.
        if (!s->window) return s;
        s->renderer = qv::RenderDevice::Create(&err);
        if (!s->renderer) return s;
        s->font = qv::Font::LoadDefault();
        if (s->font) s->renderer->UseFont(s->font);

        // A fixed seed gives the same sequence of numbers on every run, so results can be compared
        // between runs.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const qv::PrimitiveDesc shapes[] = {
            qv::PrimitiveDesc::Box(),  qv::PrimitiveDesc::Sphere(0.5f),         qv::PrimitiveDesc::Cylinder(0.3f, 1.0f),
            qv::PrimitiveDesc::Cone(), qv::PrimitiveDesc::Capsule(0.25f, 1.0f), qv::PrimitiveDesc::Annulus(0.3f, 0.5f)};
        qv::CameraParams lens;
        lens.farClip = 6000;
        qv::CameraPass cam;
        cam.view = qv::ViewMatrix({0, 2, -8}, glm::quat(1, 0, 0, 0));
        cam.proj = qv::ProjectionMatrix(lens, W, H);
        for (int i = 0; i < 200; ++i) {
            qv::DrawItem it;
            // 200 items over six shapes: the first two shapes get 34 items each, the other four
            // 33.
            it.mesh = s->renderer->Primitive(shapes[i % 6]);
            // Positions fall in x -6 to 6, y -2 to 6 and z 2 to 32, in front of the camera at z
            // -8. The 0.1 added to the axis keeps its length above zero, since normalising a zero
            // vector would give NaN.
            it.world =
                glm::translate(glm::mat4(1), {u(rng) * 12 - 6, u(rng) * 8 - 2, u(rng) * 30 + 2}) *
                glm::rotate(glm::mat4(1), u(rng) * 6.28f, glm::normalize(glm::vec3(u(rng), u(rng), u(rng)) + 0.1f));
            it.color = {u(rng), u(rng), u(rng), 1};
            cam.items.push_back(it);
        }
        s->frame.width = W;
        s->frame.height = H;
        s->frame.cameras.push_back(cam);
        auto& ui = s->frame.ui;
        if (s->font) {
            qv::TextStyle st;
            st.fontSize = 26;
            st.outline = false;
            const char* lines[] = {"风速 3级 →", "Score 1250", "剩余箭数 5", "关卡 12", "开始", "金币 +300"};
            // Lines fill columns of 20 rows from the top down, until there are 100 quads. For
            // example i = 23 is column 1, row 3: x = 190, y = 800.
            for (int i = 0; ui.size() < 100; ++i) {
                const float y = float(H - 40 - 40 * (i % 20));
                const auto l = qv::LayoutText(*s->font, lines[i % 6], st, {20.0f + float(i / 20) * 170, y},
                                              {180.0f + float(i / 20) * 170, y + 36});
                ui.insert(ui.end(), l.quads.begin(), l.quads.end());
            }
            // The last line can overshoot, so the surplus is cut to leave exactly 100 text quads.
            ui.resize(100);
        }
        // Tops the list up to 300, which keeps the quad count the same when no font loaded. A
        // corner is at most (480, 900) and a side at most 60, so each rectangle stays inside
        // 540×960.
        while (ui.size() < 300) {
            const glm::vec2 at(u(rng) * (W - 60), u(rng) * (H - 60));
            ui.push_back(qv::UIQuad::Rect(at, at + glm::vec2(20 + u(rng) * 40, 20 + u(rng) * 40),
                                          {u(rng), u(rng), u(rng), 0.8f}));
        }
        return s;
    }();
    return scene;
}

void BM_Frame200Meshes300Quads(benchmark::State& state) {
    Scene* s = BuildScene();
    if (!s->renderer) {
        state.SkipWithError("no off-screen OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen)");
        return;
    }
    for (auto _ : state) {
        s->renderer->Render(s->frame);
        // Waits for the drawing to complete; without it an iteration could end with work still
        // queued, and the time would cover little more than submission.
        s->renderer->Finish();
    }
    const qv::RenderStats& st = s->renderer->Stats();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["ui_quads"] = st.uiQuads;
}
// Wall time, because CPU time of the calling thread would miss work done on the rasteriser's own
// threads. The fps rate is based on the same clock.
BENCHMARK(BM_Frame200Meshes300Quads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Laying out a HUD's worth of text each frame, without drawing (headless cost).
void BM_LayoutHudText(benchmark::State& state) {
    auto font = qv::Font::LoadDefault();
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    qv::TextStyle st;
    st.fontSize = 26;
    st.outline = true;
    for (auto _ : state) {
        std::size_t quads = 0;
        // One iteration is twelve layouts, so the reported time is for the dozen: 37 µs would be
        // about 3 µs a line. The colour tag puts markup parsing into the cost.
        for (int i = 0; i < 12; ++i)
            quads +=
                qv::LayoutText(*font, "风速 <color=#ffcc00>3级</color> Score 1250", st, {0, 0}, {400, 80}).quads.size();
        benchmark::DoNotOptimize(quads);
    }
}
BENCHMARK(BM_LayoutHudText)->Unit(benchmark::kMicrosecond);

} // namespace
