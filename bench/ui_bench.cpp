// Per-frame cost of the UI on a screen of 500 widgets (10 panels x 5 rows x 5 buttons, each an
// image with a label: 500 graphics, 250 of them taking touches; 561 rectangles), goal < 0.1 ms
// for the layout pass and a hit test together.
//   LayoutPass: the layout pass alone (sync every rectangle, list the graphics in draw order).
//   LayoutAndHitTest: what a frame with a press costs: one layout pass and one raycast.
//   HitTestOnLaidOutScreen: one raycast against the frame's list.
//   RaycastWithFreshLayout: EventSystem::Raycast, which lays the screen out for each query.
//   FrameWithTap: a whole scene frame with a press or a release over a button.
// Measured (RelWithDebInfo, one core of a loaded build host): layout pass 44 us with g++, 24 us with
// clang++; layout and hit test 42 / 25 us; see ui_bench.md.
#include <benchmark/benchmark.h>

#include "core/Time.h"
#include "input/Input.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/LayoutPass.h"
#include "ui/Widgets.h"

namespace {
using namespace qv;

struct Screen {
    Scene scene;
    EventSystem* events = nullptr;
    Node* target = nullptr;
    Screen() {
        Time::Reset();
        Input::Reset();
        Canvas::SetScreenSize(540, 960);
        events = scene.CreateNode("EventSystem")->AddComponent<EventSystem>();
        Node* root = scene.CreateNode("UIRoot");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto rect = [&](const char* name, Node* parent, Vec2 pos, Vec2 size) {
            Node* n = scene.CreateNode(name, parent);
            auto* rt = n->AddComponent<RectTransform>();
            rt->sizeDelta = size;
            rt->SetAnchoredPosition(pos);
            return n;
        };
        for (int p = 0; p < 10; ++p) {
            Node* panel = rect("Panel", root, {0, 0}, {700, 1200});
            panel->AddComponent<CanvasGroup>();
            if (p == 9) panel->AddComponent<Canvas>()->overrideSorting = true;
            for (int r = 0; r < 5; ++r) {
                Node* row = rect("Row", panel, {0, 540.0f - 120.0f * float(r)}, {700, 100});
                for (int c = 0; c < 5; ++c) {
                    Node* w = rect("Btn", row, {-280.0f + 140.0f * float(c), 0}, {120, 90});
                    w->AddComponent<Image>();
                    w->AddComponent<Button>();
                    Node* label = rect("Text", w, {0, 0}, {120, 40});
                    label->AddComponent<Text>()->text = "42";
                    if (p == 4 && r == 2 && c == 2) target = w;
                }
            }
            // Only the lowest panel is fully visible; the others hide under it as stacked screens do.
            if (p < 9) panel->localPosition.x = float(p);
        }
        scene.Begin();
        scene.Frame(1 / 60.0f);
    }
};

void BM_LayoutPass(benchmark::State& state) {
    Screen s;
    LayoutPass layout;
    for (auto _ : state) {
        layout.Build(&s.scene);
        benchmark::DoNotOptimize(layout.items().data());
    }
    state.counters["graphics"] = double(layout.items().size());
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndHitTest(benchmark::State& state) {
    Screen s;
    LayoutPass layout;
    for (auto _ : state) {
        layout.Build(&s.scene);
        benchmark::DoNotOptimize(layout.Raycast({1, -60}));
    }
}
BENCHMARK(BM_LayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_HitTestOnLaidOutScreen(benchmark::State& state) {
    Screen s;
    LayoutPass layout;
    layout.Build(&s.scene);
    // The worst case: a point over the bottom-most panel only, so every item is looked at.
    for (auto _ : state) benchmark::DoNotOptimize(layout.Raycast({-370, -600}));
}
BENCHMARK(BM_HitTestOnLaidOutScreen)->Unit(benchmark::kMicrosecond);

void BM_RaycastWithFreshLayout(benchmark::State& state) {
    Screen s;
    for (auto _ : state) benchmark::DoNotOptimize(s.events->Raycast({1, -60}));
}
BENCHMARK(BM_RaycastWithFreshLayout)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTap(benchmark::State& state) {
    Screen s;
    const Vec2 at = Canvas::CanvasToScreen(GetRect(s.target)->CanvasRect().center());
    bool down = true;
    for (auto _ : state) {
        Input::BeginFrame({{down ? InputEvent::PointerDown : InputEvent::PointerUp, at, ""}});
        s.scene.Frame(1 / 60.0f);
        down = !down;
    }
}
BENCHMARK(BM_FrameWithTap)->Unit(benchmark::kMicrosecond);

} // namespace
