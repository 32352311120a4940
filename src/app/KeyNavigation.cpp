#include "KeyNavigation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/LayoutPass.h"
#include "ui/Slider.h"
#include "ui/Widgets.h"

namespace qv::app {
namespace {

// In order of preference, by the path the button's node ends with.
const std::vector<std::string> kBack = {"Close", "WV_Btn_Resume", "BtnReturnMenu", "BtnGame"};
const std::vector<std::string> kPrimary = {"SMD_BtnPlay", "BtnSP_Next",    "BtnFP_Retry",      "EP_BtnOK",
                                           "BtnOK",       "WV_Btn_Resume", "GaGameTitle/ImgBG"};
// Where the focus starts when none of the primary buttons is up: the settings' first row.
const std::vector<std::string> kFocusStart = {"SettingPanel/MusicButton"};

// While this is reachable a stage is being played: the arrows and the d-pad aim, and walk nothing.
const std::string kStagePause = "UIPVEFightPanel/BtnReturnMenu";

constexpr float kFramePad = 6, kFrameWidth = 6; // canvas units around the focused button
const Color kFrameColor{1.0f, 0.85f, 0.2f, 1.0f};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool SpansWindow(const Rect& r, const Rect& w) {
    return r.x <= w.x + 1 && r.y <= w.y + 1 && r.x + r.width >= w.x + w.width - 1 &&
           r.y + r.height >= w.y + w.height - 1;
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

int Find(const std::vector<FocusTarget>& targets, const PointerHandler* h) {
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].handler == h) return int(i);
    return -1;
}

// The topmost screen's primary button, else the one nearest the window's centre.
int StartOf(const std::vector<FocusTarget>& targets) {
    for (const auto* names : {&kPrimary, &kFocusStart})
        for (const std::string& name : *names)
            for (size_t i = targets.size(); i-- > 0;)
                if (EndsWith(NodePath(targets[i].handler->node()), name)) return int(i);
    int best = -1;
    float bestDistance = 0;
    const Vec2 middle = CanvasSizedRect().center();
    for (size_t i = 0; i < targets.size(); ++i) {
        const float d = glm::length(targets[i].bounds.center() - middle);
        if (best < 0 || d < bestDistance) best = int(i), bestDistance = d;
    }
    return best;
}

Vec2 DirectionOf(const std::string& key) {
    if (key == "Up") return {0, 1};
    if (key == "Down") return {0, -1};
    if (key == "Left") return {-1, 0};
    if (key == "Right") return {1, 0};
    return {0, 0};
}

bool InStage(const std::vector<FocusTarget>& targets) {
    return std::any_of(targets.begin(), targets.end(),
                       [](const FocusTarget& t) { return EndsWith(NodePath(t.handler->node()), kStagePause); });
}

// The focus on a reachable target (seeded when it has none or lost it); false when none is, or
// when a stage is being played (its frame would hide the aim and A must draw the bow).
bool Settle(EventSystem& es, const std::vector<FocusTarget>& targets, int& at) {
    at = -1;
    if (InStage(targets)) {
        es.focusShown = false;
        return false;
    }
    at = Find(targets, es.focus.get());
    if (at < 0) at = StartOf(targets);
    es.focus = at < 0 ? nullptr : targets[size_t(at)].handler;
    return at >= 0;
}

// A walk key: shows the frame (first press) or moves it; a focused slider takes Left and Right.
void Walk(EventSystem& es, const std::string& key) {
    es.InvalidateLayout();
    const std::vector<FocusTarget> targets = ReachableTargets();
    const bool wasShown = es.focusShown && Find(targets, es.focus.get()) >= 0;
    int at = -1;
    if (!Settle(es, targets, at)) return;
    es.focusShown = true;
    if (!wasShown) return;
    const Vec2 d = DirectionOf(key);
    if (auto* slider = dynamic_cast<Slider*>(targets[size_t(at)].handler); slider && d.x != 0) {
        slider->Step(d.x > 0 ? 1 : -1);
        es.InvalidateLayout();
        return;
    }
    if (int next = NearestInDirection(targets, targets[size_t(at)].bounds, d); next >= 0)
        es.focus = targets[size_t(next)].handler;
}

// The centre (pixels) of the framed button, when a frame is up on one a press reaches.
bool FocusedCentre(EventSystem& es, Vec2& centre) {
    if (!es.focusShown || !es.focus || dynamic_cast<Slider*>(es.focus.get())) return false;
    es.InvalidateLayout();
    const std::vector<FocusTarget> targets = ReachableTargets();
    const int at = Find(targets, es.focus.get());
    if (at < 0) return false;
    centre = Canvas::CanvasToScreen(targets[size_t(at)].bounds.center());
    return true;
}

void PlaceEdge(Node* edge, Vec2 centre, Vec2 size) {
    RectTransform* rt = GetRect(edge);
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(centre);
}

} // namespace

std::vector<FocusTarget> ReachableTargets() {
    std::vector<FocusTarget> out;
    EventSystem* es = EventSystem::Current();
    if (!es) return out;
    const LayoutPass& layout = es->Layout();
    const Rect window = CanvasSizedRect();
    for (const UiDrawItem& it : layout.items()) {
        if (!it.takesTouches) continue;
        PointerHandler* h = HandlerFor(it.graphic->node());
        if (!h || Find(out, h) >= 0) continue;
        if (auto* b = dynamic_cast<Button*>(h); b && !b->IsInteractable()) continue;
        const RectTransform* rt = GetRect(h->node());
        const Rect r = rt ? rt->CanvasRect() : it.bounds;
        const Vec2 c = r.center();
        if (!window.Contains(c) || r.width < 1 || r.height < 1) continue;
        const UiDrawItem* hit = layout.Raycast(c);
        if (!hit || HandlerFor(hit->graphic->node()) != h) continue;
        out.push_back({h, r});
    }
    return out;
}

int NearestInDirection(const std::vector<FocusTarget>& targets, const Rect& from, Vec2 d) {
    const Vec2 origin = from.center();
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Vec2 o = targets[i].bounds.center() - origin;
        const float along = o.x * d.x + o.y * d.y;
        if (along < 1) continue; // not that way (or the same place)
        const float across = std::abs(o.x * d.y - o.y * d.x);
        const float score = along + 2 * across;
        if (best < 0 || score < bestScore) best = int(i), bestScore = score;
    }
    return best;
}

void AddKeyNavigation(std::vector<InputEvent>& events, std::vector<InputEvent>& next) {
    EventSystem* es = EventSystem::Current();
    if (!es) return;
    const size_t n = events.size();
    for (size_t i = 0; i < n; ++i)
        if (events[i].kind == InputEvent::PointerDown) es->focusShown = false; // the player took the pointer
    for (size_t i = 0; i < n; ++i) {
        const InputEvent& e = events[i];
        if (e.kind != InputEvent::Key) continue;
        if (e.key == "Up" || e.key == "Down" || e.key == "Left" || e.key == "Right") {
            Walk(*es, e.key);
            continue;
        }
        if (e.key != "Escape" && e.key != "Return") continue;
        Vec2 at;
        if (e.key == "Return" ? !FocusedCentre(*es, at) && !Target(kPrimary, at) : !Target(kBack, at)) continue;
        events.push_back({InputEvent::PointerDown, at, ""});
        next.push_back({InputEvent::PointerUp, at, ""});
        return; // one button a frame
    }
}

void ShowFocusFrame(Scene& scene) {
    EventSystem* es = EventSystem::Current();
    Node* frame = scene.Root()->Find("FocusFrame");
    if (!es || (!es->focusShown && !frame)) return; // never shown: nothing in the scene for it
    int at = -1;
    std::vector<FocusTarget> targets;
    if (es->focusShown) {
        es->InvalidateLayout();
        targets = ReachableTargets();
        Settle(*es, targets, at);
    }
    if (!frame) {
        frame = scene.CreateNode("FocusFrame");
        frame->AddComponent<RectTransform>();
        frame->AddComponent<Canvas>()->sortingOrder = 32000; // over every screen and popup
        for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
            Node* edge = scene.CreateNode(side, frame);
            edge->AddComponent<RectTransform>();
            Image* image = edge->AddComponent<Image>();
            image->color = kFrameColor;
            image->raycastTarget = false;
        }
    }
    if (at < 0) {
        if (frame->activeSelf()) frame->SetActive(false);
        return;
    }
    if (!frame->activeSelf()) frame->SetActive(true);
    const Rect r = targets[size_t(at)].bounds;
    const float w = r.width + 2 * (kFramePad + kFrameWidth), h = r.height + 2 * (kFramePad + kFrameWidth);
    const Vec2 c = r.center();
    const float dx = r.width / 2 + kFramePad + kFrameWidth / 2, dy = r.height / 2 + kFramePad + kFrameWidth / 2;
    PlaceEdge(frame->Find("Top"), c + Vec2(0, dy), {w, kFrameWidth});
    PlaceEdge(frame->Find("Bottom"), c - Vec2(0, dy), {w, kFrameWidth});
    PlaceEdge(frame->Find("Left"), c - Vec2(dx, 0), {kFrameWidth, h});
    PlaceEdge(frame->Find("Right"), c + Vec2(dx, 0), {kFrameWidth, h});
    es->InvalidateLayout();
}

} // namespace qv::app
