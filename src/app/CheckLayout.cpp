/*
 * Drives the game headless into a fixed list of screens and measures the laid-out widgets of each
 * at every requested window size, printing one line per problem. For each visit it writes a
 * scratch profile, starts a host on it, plays the visit's script and switches on any extra
 * widgets; then it resizes, runs a frame and checks. The check reads the current event system and
 * canvas scale, so it needs a live host that has just run a frame. The result is 1 if any problem
 * was found or a screen could not be reached.
 */
#include "CheckLayout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include <unistd.h>

#include "GameHost.h"
#include "Script.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "render/Font.h"
#include "render/Text.h"
#include "scene/Node.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/LayoutPass.h"
#include "ui/ScrollRect.h"
#include "ui/Widgets.h"

namespace qv::app {
namespace {

// A node counts as below itself.
bool Below(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// The part of the canvas where a widget can be seen: its nearest scroll view's viewport, or the window.
Rect ClipOf(const Node* n, const Rect& window) {
    // The search starts at the parent, so a scroll view's own graphic is clipped by an outer view
    // or by the window, not by itself. A view without a viewport uses its own rectangle, and one
    // without either is passed over.
    for (const Node* p = n->parent(); p; p = p->parent())
        if (auto* s = p->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
            const RectTransform* vp = s->viewport ? s->viewport.get() : GetRect(p);
            if (vp) return vp->CanvasRect();
        }
    return window;
}

// Touching edges do not count: a span 0-10 and one starting at 10 fail the strict comparison.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// One canvas unit of slack on each side absorbs rounding in the layout.
bool SpansWindow(const Rect& r, const Rect& w) {
    return r.x <= w.x + 1 && r.y <= w.y + 1 && r.x + r.width >= w.x + w.width - 1 &&
           r.y + r.height >= w.y + w.height - 1;
}

// Rounds to the nearest whole pixel: 26.4 units at scale 1.5 are 39.6 and print as "40".
std::string Px(float units, float scale) { return std::to_string(int(units * scale + 0.5f)); }

// The font size is turned into pixels here because the text is compared with a box in pixels; it
// is kept at 1 or more even on a tiny window.
TextStyle StyleOf(const Text& t, float scale) {
    TextStyle st;
    st.fontSize = std::max(1.0f, float(t.fontSize) * scale);
    st.richText = t.richText;
    return st;
}

// One place in the game: a profile, how the game is started, the script that gets there, and
// widgets shown by hand where no short script reaches (the results of a won stage).
struct Visit {
    const char* name;
    int lives; // 0: a fresh profile (the title, the tutorial)
    int stage; // --stage N, 0 for none
    // Larger than the last number in the script, so the screen has frames left to open after the
    // final click: a click at 230 is followed by play up to 330.
    long long frames;
    const char* script;
    std::vector<const char*> show;
};

// Missions 1-6 hold the five stage types: 1 targets, 5 zombies, 3 timed, 4 animals, 6 hostages.
const std::vector<Visit>& Visits() {
    // Built once and kept, because RunCheckLayout numbers the profile folders by an element's
    // position in this same vector.
    static const std::vector<Visit> v = {
        {"title", 3, 0, 20, "", {}},
        {"map", 3, 0, 300, "", {}},
        {"mission panel", 3, 0, 300, "200 click BtnMissionParent/5", {}},
        {"equipment", 3, 0, 330, "200 click BtnEquipment", {}},
        {"equipment arrows", 3, 0, 330, "200 click BtnEquipment\n230 click UIEquipmentPanel/BtnArrow", {}},
        {"equipment bows", 3, 0, 330, "200 click BtnEquipment\n230 click UIEquipmentPanel/BtnBow", {}},
        {"equipment scopes", 3, 0, 330, "200 click BtnEquipment\n230 click UIEquipmentPanel/BtnAim", {}},
        {"shop", 3, 0, 330, "200 click BtnShop", {}},
        {"settings", 3, 0, 330, "200 click SettingBtn", {}},
        {"hud targets", 3, 1, 400, "", {}},
        {"hud zombies", 3, 5, 400, "", {}},
        {"hud timed", 3, 3, 400, "", {}},
        {"hud animals", 3, 4, 400, "", {}},
        {"hud hostage", 3, 6, 400, "", {}},
        {"pause", 3, 0, 630, "200 click BtnMissionParent/4\n230 click SMD_BtnPlay\n600 click BtnReturnMenu", {}},
        {"help offer", 3, 0, 3240, "200 click BtnMissionParent/3\n230 click SMD_BtnPlay", {}},
        {"results won", 3, 1, 400, "", {"ResultPanel", "SuccessPanel"}},
        {"results failed",
         3,
         0,
         3600,
         "200 click BtnMissionParent/3\n230 click SMD_BtnPlay\n3240 click UISupplePanel/This_Ga/ImgBG/BtnClose",
         {}},
        {"out of lives",
         1,
         0,
         3640,
         "200 click BtnMissionParent/3\n230 click SMD_BtnPlay\n3240 click UISupplePanel/This_Ga/ImgBG/BtnClose\n"
         "3600 click BtnFP_Retry\n3620 click Panel/BtnClose",
         {}},
        {"advert overlay", 3, 0, 1010, "200 click BtnShop\n1000 click BtnAddCoin", {}},
        {"rewards", 3, 0, 1440, "200 click BtnShop\n1000 click BtnAddCoin\n1400 click Panel/BtnClose", {}},
        {"tutorial", 0, 0, 400, "", {}},
    };
    return v;
}

// The data folder has to be set before DataFile is asked for a path inside it. With no lives
// nothing is stored, which leaves the folder as a fresh profile. Otherwise the first write that
// fails ends the chain and returns false.
bool WriteProfile(const std::string& dir, int lives) {
    platform::SetDataDir(dir);
    if (!platform::EnsureDataDir()) return false;
    if (lives == 0) return true;
    PrefStore store(platform::DataFile("prefs.sqlite3"));
    return store.SetString("IsPassTutorial", "true") && store.SetString("ChallengeMissionData", "3_2_3_1") &&
           store.SetInt("PlayerMoney", 3250) && store.SetInt("PlayerDiamond", 120) && store.SetInt("NowHP", lives) &&
           store.SetString("HPRecoveTime", "2026-03-01 11:50:00");
}

} // namespace

// Bounds are in canvas units and are multiplied by the scale factor wherever they are compared
// with pixels. One widget can add several messages, as the text, edge, size and cover tests are
// separate.
std::vector<std::string> CheckScreenLayout(float minPixels, Font* font) {
    std::vector<std::string> out;
    EventSystem* es = EventSystem::Current();
    if (!es) return {"no event system"};
    // Widgets may have been switched on or the window resized just before, so the layout must be
    // worked out afresh.
    es->InvalidateLayout();
    const LayoutPass& layout = es->Layout();
    const auto& items = layout.items();
    const Rect window = CanvasSizedRect();
    const float scale = Canvas::ScaleFactor();
    // A widget below one that spans the whole window and takes presses is behind a modal layer on
    // purpose; it is checked on the visit where that layer is down.
    size_t modalFrom = 0;
    // The last match wins: with full-window press takers at items 0 and 30, checking starts at 30,
    // that layer included. With none it starts at 0 and covers everything.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].takesTouches && SpansWindow(items[i].bounds, window)) modalFrom = i;
    for (size_t i = modalFrom; i < items.size(); ++i) {
        const UiDrawItem& it = items[i];
        const Node* n = it.graphic->node();
        if (it.bounds.width < 0.5f || it.bounds.height < 0.5f) continue; // scaled to nothing: not there
        const Rect clip = ClipOf(n, window);
        // Exact comparison works because ClipOf hands back the window rectangle unchanged when no
        // scroll view applies.
        const bool scrolled =
            clip.x != window.x || clip.y != window.y || clip.width != window.width || clip.height != window.height;
        if (scrolled && !Overlaps(it.bounds, clip)) continue; // scrolled out of sight
        const std::string path = NodePath(n);
        // Nearly transparent text is skipped, and without a font this test is off while the others
        // still run.
        if (auto* t = dynamic_cast<const Text*>(it.graphic); t && font && !t->text.empty() && it.alpha >= 0.02f) {
            const Vec2 box = it.rect->rect().size() * scale;
            const std::string shown = t->Shown(); // measured in the language the run reads (--lang)
            const glm::vec2 need = MeasureText(*font, shown, StyleOf(*t, scale), box.x);
            // Two pixels of tolerance: in a 200 px wide box, text needing 202 passes and 203 is
            // reported.
            if (need.x > box.x + 2 || need.y > box.y + 2)
                out.push_back(path + ": text \"" + shown + "\" needs " + std::to_string(int(need.x)) + "x" +
                              std::to_string(int(need.y)) + " px in a " + std::to_string(int(box.x)) + "x" +
                              std::to_string(int(box.y)) + " px box");
        }
        bool handles = false;
        for (auto* h : n->GetComponents<PointerHandler>()) handles = handles || h->isActiveAndEnabled();
        // The tests below concern pressing, so a graphic that takes touches but has no active
        // handler on its own node is left out.
        if (!it.takesTouches || !handles) continue;
        const Rect& b = it.bounds;
        // Content of a scroll view may reach past the window, since it can be scrolled into sight.
        if (!scrolled && (b.x < window.x - 1 || b.y < window.y - 1 || b.x + b.width > window.x + window.width + 1 ||
                          b.y + b.height > window.y + window.height + 1))
            out.push_back(path + ": outside the window");
        // The shorter side decides: 60x30 px against a minimum of 40 is reported.
        if (std::min(b.width, b.height) * scale < minPixels)
            out.push_back(path + ": " + Px(b.width, scale) + "x" + Px(b.height, scale) + " px, under " +
                          std::to_string(int(minPixels)));
        const Vec2 c = b.center();
        // A widget whose centre is scrolled out of view cannot be pressed there, so the cover test
        // would mean nothing.
        if (!clip.Contains(c)) continue;
        const UiDrawItem* hit = layout.Raycast(c);
        // A hit on the widget's own child, such as a label on a button, is not a cover.
        if (hit && hit != &it && !Below(hit->graphic->node(), n))
            out.push_back(path + ": covered by " + NodePath(hit->graphic->node()) + " at its centre");
    }
    return out;
}

int RunCheckLayout(const Options& o) {
    std::vector<std::pair<int, int>> sizes = o.sizes;
    if (sizes.empty()) sizes.emplace_back(o.width, o.height);
    std::shared_ptr<Font> font = Font::LoadDefault(o.font);
    if (!font) std::cerr << "quelvar: check-layout: no font, so texts are not measured\n";
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("quelvar-check-layout-" + std::to_string(::getpid()));
    int problems = 0, checks = 0;
    for (const Visit& v : Visits()) {
        // A fresh copy per visit, so one visit's stage or folder does not carry over to the next.
        Options ho = o;
        ho.mode = Options::Mode::Headless;
        // The pointer difference is the visit's index: "map" is the second entry and gets folder
        // "1".
        ho.dataDir = (scratch / std::to_string(&v - Visits().data())).string();
        ho.now = "2026-03-01 12:00:00";
        ho.tutorial = v.lives == 0;
        if (v.stage) ho.stage = v.stage;
        ho.width = int(float(sizes[0].first) * o.scale);
        ho.height = int(float(sizes[0].second) * o.scale);
        ScriptParse script;
        std::string error;
        // The profile must be written before PrepareRun is given the options that name its folder.
        if (!WriteProfile(ho.dataDir, v.lives) || !PrepareRun(ho, script, error)) {
            std::cerr << "quelvar: check-layout: " << v.name << ": cannot prepare the profile " << error << "\n";
            return 1;
        }
        // Replaces whatever PrepareRun left in script with the visit's own steps.
        script = ParseScript(v.script);
        // Lives for one pass of the loop, so every visit starts a new game on its own profile.
        GameHost host(ho);
        if (!host.Start(error) || !PlayFrames(
                                      host, script, v.name, v.frames, [](long long) {}, error)) {
            std::cerr << "quelvar: check-layout: " << v.name << ": " << error << "\n";
            return 1;
        }
        for (const char* path : v.show)
            for (Node* n : FindWidgets(host.scene().Root(), path, true)) n->SetActive(true);
        // The screen is reached once and then measured at each size in the same running game,
        // which saves replaying thousands of frames.
        for (const auto& [w, h] : sizes) {
            SetScreenSize(int(float(w) * o.scale), int(float(h) * o.scale));
            host.Frame({}, 0.0f); // resizing lays the screen out again at once
            ++checks;
            // The minimum grows with the scale: 40 px at scale 1, 80 px at scale 2, where a
            // 960x540 entry is laid out at 1920x1080.
            for (const std::string& p : CheckScreenLayout(40 * o.scale, font.get())) {
                std::cout << v.name << " at " << w << "x" << h << " scale " << o.scale << ": " << p << "\n";
                ++problems;
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    // Checks are screens times sizes: the 22 visits at two sizes make 44.
    std::cout << "check-layout: " << Visits().size() << " screens, " << checks << " checks, " << problems
              << " problems\n";
    return problems == 0 ? 0 : 1;
}

} // namespace qv::app
