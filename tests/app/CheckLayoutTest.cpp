// The layout check finds what would stop a player: a button off the window, one too small to hit,
// one covered by another widget, and a text too long for its box; a sound screen passes.
#include <memory>

#include "CheckLayout.h"
#include "render/Font.h"
#include "ui/UiFixture.h"

using namespace qv;

namespace {
struct CheckLayoutTest : qvtest::UiFixture {
    Node* Button(const char* name, Vec2 pos, Vec2 size) {
        Node* n = Widget(name, canvas, pos, size);
        n->AddComponent<qv::Button>();
        return n;
    }
    Text* Label(const char* name, Vec2 pos, Vec2 size, const char* s, int fontSize) {
        Node* n = Widget(name, canvas, pos, size, false);
        auto* t = n->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    std::vector<std::string> Problems(const char* widget) {
        Frame();
        std::vector<std::string> found;
        for (const std::string& p : app::CheckScreenLayout(40, font.get()))
            if (p.find(std::string("/") + widget + ":") != std::string::npos) found.push_back(p);
        return found;
    }
    std::shared_ptr<Font> font = Font::LoadDefault();
};
} // namespace

TEST_F(CheckLayoutTest, ReportsEachKindOfFaultAndPassesSoundWidgets) {
    ASSERT_TRUE(font) << "the default font is needed to measure texts";
    Button("Fine", {0, 0}, {240, 90});
    Button("OffWindow", {500, 0}, {240, 90}); // the canvas is 750 wide: x beyond 375 is off the window
    Button("Tiny", {0, 300}, {40, 40});       // 40 units are 29 pixels on a 540-pixel-wide window
    Button("Covered", {0, -300}, {240, 90});
    Widget("Cover", canvas, {0, -300}, {100, 60}); // drawn above, takes the press at Covered's centre
    Label("Fits", {0, 450}, {400, 60}, "Play", 30);
    Label("TooLong", {0, 550}, {200, 50}, "A caption far too long for so small a box", 40);
    struct Case {
        const char* widget;
        const char* says;
    };
    for (const Case& c : {Case{"OffWindow", "outside the window"}, Case{"Tiny", "under 40"},
                          Case{"Covered", "covered by Canvas/Cover"}, Case{"TooLong", "needs"}}) {
        const auto found = Problems(c.widget);
        ASSERT_EQ(found.size(), 1u) << c.widget;
        EXPECT_NE(found[0].find(c.says), std::string::npos) << found[0];
    }
    EXPECT_TRUE(Problems("Fine").empty());
    EXPECT_TRUE(Problems("Fits").empty());
    EXPECT_TRUE(Problems("Cover").empty()); // it takes presses but is no button
}

TEST_F(CheckLayoutTest, WidgetsBehindAModalLayerAreLeftForTheirOwnScreen) {
    Button("Under", {500, 0}, {240, 90}); // off the window, but hidden by the popup's dimming
    Widget("Dim", canvas, {0, 0}, {750, 1334});
    Node* ok = Button("PopupOk", {0, 0}, {240, 90});
    EXPECT_TRUE(Problems("Under").empty());
    EXPECT_TRUE(Problems("PopupOk").empty());
    // Off the modal layer again, the button is reported.
    ok->SetActive(false);
    scene.Root()->Find("Canvas/Dim")->SetActive(false);
    EXPECT_EQ(Problems("Under").size(), 1u);
}
