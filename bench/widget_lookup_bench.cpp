// What the built-in player's look at the screen costs: each frame it asks for a handful of
// widgets by path (popups that are usually absent, the mission panel's buttons), over the whole
// UI tree. The tree here is the size of the long map's: 300 mission buttons with their icons and
// labels, and ten panels of 5 x 5 buttons (about 2 200 rectangles).
//   FindWidgetsPerFrame: the player's six lookups of a frame, four of them finding nothing.
//   BuiltPathsPerFrame: the same lookups by building every widget's path and comparing the
//     ends (the reference, measured in the same run: the ratio is what counts on a busy host).
// See widget_lookup_bench.md.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace {
using namespace qv;

const std::vector<std::string> kLookups = {"UISupplePanel/This_Ga/ImgBG/BtnClose",
                                           "UINoLivePanel/This_Ga/NL_BG/BtnWatchVideo",
                                           "UIInComePanel/This_Ga/ImgBG/BtnOK",
                                           "SMD_BtnPlay",
                                           "BtnMissionParent/150",
                                           "Panel/Row/Btn"};

struct Tree {
    Scene scene;
    Tree() {
        Canvas::SetScreenSize(540, 960);
        Node* root = scene.CreateNode("UIRoot");
        root->AddComponent<RectTransform>();
        auto rect = [&](const std::string& name, Node* parent) {
            Node* n = scene.CreateNode(name, parent);
            n->AddComponent<RectTransform>();
            return n;
        };
        Node* map = rect("BtnMissionParent", rect("Content", rect("UIChallengePanel", root)));
        for (int m = 1; m <= 300; ++m) {
            Node* b = rect(std::to_string(m), map);
            rect("Icon", b);
            rect("Stars", b);
            rect("Number", b);
        }
        rect("SMD_BtnPlay", rect("ImgBG", rect("UIStageMissionDetail", root)));
        for (int p = 0; p < 10; ++p) {
            Node* panel = rect("Panel" + std::to_string(p), root);
            for (int r = 0; r < 5; ++r) {
                Node* row = rect("Row", panel);
                for (int c = 0; c < 5; ++c) rect("Text", rect("Btn", row));
            }
        }
        rect("Btn", rect("Row", rect("Panel", root)));
    }
};

std::vector<Node*> ByBuiltPaths(Node* root, const std::string& path) {
    std::vector<Node*> out;
    const std::string tail = "/" + path;
    auto walk = [&](auto& self, Node* n) -> void {
        if (!n->activeInHierarchy()) return;
        if (GetRect(n)) {
            const std::string p = NodePath(n);
            if (p == path || (p.size() > tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0))
                out.push_back(n);
        }
        for (int i = 0; i < n->childCount(); ++i) self(self, n->GetChild(i));
    };
    walk(walk, root);
    return out;
}

template <auto Find>
void PerFrame(benchmark::State& state) {
    Tree t;
    size_t found = 0;
    for (auto _ : state)
        for (const std::string& path : kLookups) {
            auto hits = Find(t.scene.Root(), path);
            found = hits.size();
            benchmark::DoNotOptimize(hits.data());
        }
    state.counters["last found"] = double(found);
}

std::vector<Node*> ByFindWidgets(Node* root, const std::string& path) { return FindWidgets(root, path); }

void BM_FindWidgetsPerFrame(benchmark::State& state) { PerFrame<ByFindWidgets>(state); }
void BM_BuiltPathsPerFrame(benchmark::State& state) { PerFrame<ByBuiltPaths>(state); }
BENCHMARK(BM_FindWidgetsPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltPathsPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
