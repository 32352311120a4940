// The interface's part of the scene: the event system and the root canvas "UIRoot" that every
// screen hangs under; the screen size the canvas scales to; the headless runner's `click PATH`;
// and the dump's "ui" section (with the keys' focus).
#include "../GameHost.h"
#include "../SceneBuilders.h"
#include "assets/Assets.h"
#include "core/StateDump.h"
#include "scene/Node.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

namespace qv::app {
namespace {

std::string Join(const std::vector<Node*>& nodes) {
    std::string s;
    for (Node* n : nodes) s += (s.empty() ? "" : ", ") + NodePath(n);
    return s;
}

} // namespace

bool ResolveClick(const std::string& path, Vec2& centre, std::string& error) {
    Scene* scene = Scene::Current();
    if (!scene) {
        error = "no scene";
        return false;
    }
    const auto found = FindWidgets(scene->Root(), path);
    if (found.size() == 1) {
        centre = Canvas::CanvasToScreen(GetRect(found[0])->CanvasRect().center());
        return true;
    }
    if (found.empty()) {
        const auto inactive = FindWidgets(scene->Root(), path, true);
        error = "no active widget matches \"" + path + "\"" +
                (inactive.empty() ? std::string() : " (inactive: " + Join(inactive) + ")");
    } else {
        error = std::to_string(found.size()) + " active widgets match \"" + path + "\": " + Join(found);
    }
    return false;
}

namespace {

void DumpUi(const Node* n, nlohmann::json& texts, nlohmann::json& buttons) {
    if (!n->activeInHierarchy()) return;
    if (auto* t = n->GetComponent<Text>(); t && t->enabled())
        texts.push_back({{"path", NodePath(n)}, {"text", t->Shown()}}); // as read now
    for (auto* h : n->GetComponents<PointerHandler>())
        if (h->enabled()) {
            buttons.push_back(NodePath(n));
            break;
        }
    for (int i = 0; i < n->childCount(); ++i) DumpUi(n->GetChild(i), texts, buttons);
}

} // namespace

Part BuildUi(Scene& scene, const Options& o, std::string&) {
    Canvas::SetScreenSize(float(o.width), float(o.height));
    scene.CreateNode("EventSystem")->AddComponent<EventSystem>();
    Node* root = scene.CreateNode("UIRoot");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    SetDumpSection("ui", [&scene] {
        nlohmann::json texts = nlohmann::json::array(), buttons = nlohmann::json::array();
        DumpUi(scene.Root(), texts, buttons);
        nlohmann::json ui{{"texts", texts}, {"buttons", buttons}};
        // The framed button, only while a frame is up (runs without keys dump as before).
        const EventSystem* es = EventSystem::Current();
        const RectTransform* focused = es && es->focusShown && es->focus ? GetRect(es->focus->node()) : nullptr;
        if (focused && es->focus->isActiveAndEnabled()) {
            const Rect r = focused->CanvasRect();
            Node* frame = scene.Root()->Find("FocusFrame");
            const bool framed = frame && frame->activeInHierarchy();
            ui["focus"] = {
                {"path", NodePath(es->focus->node())}, {"rect", {r.x, r.y, r.width, r.height}}, {"framed", framed}};
            if (framed) { // where its sides are drawn: their bounds together
                Vec2 lo(1e9f), hi(-1e9f);
                for (int i = 0; i < frame->childCount(); ++i)
                    if (const RectTransform* side = GetRect(frame->GetChild(i))) {
                        const Rect b = side->CanvasRect();
                        lo = glm::min(lo, b.min());
                        hi = glm::max(hi, b.max());
                    }
                ui["focus"]["frame"] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            }
        }
        return ui;
    });
    return Teardown{};
}

} // namespace qv::app
