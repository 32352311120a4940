#include "KeyNavigation.h"

#include <algorithm>
#include <string>

#include "scene/Node.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/LayoutPass.h"
#include "ui/Widgets.h"

namespace qv::app {
namespace {

// In order of preference, by the path the button's node ends with.
const std::vector<std::string> kBack = {"Close", "WV_Btn_Resume", "BtnReturnMenu", "BtnGame"};
const std::vector<std::string> kPrimary = {"SMD_BtnPlay", "BtnSP_Next", "BtnFP_Retry", "EP_BtnOK", "BtnOK",
                                           "WV_Btn_Resume", "GaGameTitle/ImgBG"};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool SpansWindow(const Rect& r, const Rect& w) {
    return r.x <= w.x + 1 && r.y <= w.y + 1 && r.x + r.width >= w.x + w.width - 1 && r.y + r.height >= w.y + w.height - 1;
}

// The centre (pixels) of the best button for the names, among those a press can reach: above the
// topmost layer that covers the whole window, and the top-most thing at their own centre.
bool Target(const std::vector<std::string>& names, Vec2& centre) {
    EventSystem* es = EventSystem::Current();
    if (!es) return false;
    const LayoutPass& layout = es->Layout();
    const auto& items = layout.items();
    const Rect window = CanvasSizedRect();
    size_t from = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].takesTouches && SpansWindow(items[i].bounds, window)) from = i;
    for (const std::string& name : names)
        for (size_t i = items.size(); i-- > from;) {
            const UiDrawItem& it = items[i];
            Node* n = it.graphic->node();
            if (!it.takesTouches || !HandlerFor(n) || !EndsWith(NodePath(n), name)) continue;
            const Vec2 c = it.bounds.center();
            if (layout.Raycast(c) != &it || !window.Contains(c)) continue;
            centre = Canvas::CanvasToScreen(c);
            return true;
        }
    return false;
}

} // namespace

void AddKeyNavigation(std::vector<InputEvent>& events, std::vector<InputEvent>& next) {
    for (size_t i = 0, n = events.size(); i < n; ++i) {
        const InputEvent& e = events[i];
        if (e.kind != InputEvent::Key || (e.key != "Escape" && e.key != "Return")) continue;
        Vec2 at;
        if (!Target(e.key == "Escape" ? kBack : kPrimary, at)) continue;
        events.push_back({InputEvent::PointerDown, at, ""});
        next.push_back({InputEvent::PointerUp, at, ""});
        return;  // one button a frame
    }
}

} // namespace qv::app
