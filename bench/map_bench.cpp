// The challenge map's cost per frame while the player scrolls it: the map screen of
// content/ui/UIChallengePanel.json with one button per mission made from its template at the
// mission's point (as the map builds them), the content moved to a new scroll offset each frame,
// then one layout pass. Run with 20 missions (the old campaign's map) and with every point of the
// map (300), in the same run. Goal: at most 0.2 ms a frame with 300. Measured: see map_bench.md.
#include <benchmark/benchmark.h>

#include <string>

#include "assets/Assets.h"
#include "core/Time.h"
#include "input/Input.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/LayoutFile.h"
#include "ui/LayoutPass.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

namespace {
using namespace qv;

constexpr float kExtent = 29800; // the map content's height

struct MapScreen {
    Assets assets{Assets::FindContentDir()};
    Scene scene;
    RectTransform* content = nullptr;
    int buttons = 0;

    explicit MapScreen(int missions) {
        Time::Reset();
        Input::Reset();
        Canvas::SetScreenSize(540, 960);
        Node* root = scene.CreateNode("UIRoot");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        Node* panel = LoadLayout("UIChallengePanel", root);
        if (!panel) return;
        Node* map = panel->Find("ChallengeMap");
        Node* content_ = map ? map->Find("ScrollView/Viewport/Content") : nullptr;
        Node* points = content_ ? content_->Find("BtnMissionListParent") : nullptr;
        Node* parent = content_ ? content_->Find("BtnMissionParent") : nullptr;
        Node* prefab = parent ? parent->Find("BtnMissionPrefab") : nullptr;
        if (!prefab || !points) return;
        map->SetActive(true);
        for (int k = 1; k <= missions; ++k) {
            Node* point = points->Find("Point_" + std::to_string(k));
            if (!point) break;
            Node* b = scene.Instantiate(prefab, parent);
            b->SetActive(true);
            b->name = std::to_string(k);
            GetRect(b)->SetAnchoredPosition(GetRect(point)->anchoredPosition());
            if (Node* t = b->Find("Txt_Number")) t->GetComponent<Text>()->text = b->name;
            ++buttons;
        }
        points->SetActive(false); // the map destroys its placeholders once the buttons stand there
        content = GetRect(content_);
        scene.Begin();
        scene.Frame(1 / 60.0f);
    }
};

void BM_ScrollMap(benchmark::State& state) {
    MapScreen s(int(state.range(0)));
    if (!s.content || s.buttons != state.range(0)) {
        state.SkipWithError("content/ui/UIChallengePanel.json lacks the map or its points");
        return;
    }
    LayoutPass layout;
    float y = 0;
    for (auto _ : state) {
        y -= 37; // a steady drag downwards through the whole map, then round again
        if (y < -kExtent) y = 0;
        s.content->SetOffsetMin({0, y});
        s.content->SetOffsetMax({0, y + kExtent});
        layout.Build(&s.scene);
        benchmark::DoNotOptimize(layout.items().data());
    }
    state.counters["buttons"] = double(s.buttons);
    state.counters["graphics"] = double(layout.items().size());
}
BENCHMARK(BM_ScrollMap)->Arg(20)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
