// The focus the arrow keys and a pad's d-pad walk: which buttons it can land on and where each
// direction takes it, on a small board of buttons.
#include "KeyNavigation.h"

#include <string>

#include "scene/Node.h"
#include "ui/Slider.h"
#include "ui/UiFixture.h"

using namespace qv;
using qvtest::UiFixture;

namespace {

struct FocusTest : UiFixture {
    // A 3 x 3 board of buttons 150 units apart, "B00" at the top left.
    void Board() {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const std::string name = "B" + std::to_string(row) + std::to_string(col);
                Node* b = Widget(name.c_str(), canvas, {float(col - 1) * 150, float(1 - row) * 150}, {100, 80});
                b->AddComponent<Button>();
            }
    }
    std::vector<std::string> Names() {
        events->InvalidateLayout();
        std::vector<std::string> out;
        for (const app::FocusTarget& t : app::ReachableTargets()) out.push_back(t.handler->node()->name);
        return out;
    }
    std::string Next(const std::string& from, Vec2 d) {
        events->InvalidateLayout();
        const auto targets = app::ReachableTargets();
        for (const auto& t : targets)
            if (t.handler->node()->name == from) {
                const int at = app::NearestInDirection(targets, t.bounds, d);
                return at < 0 ? "" : targets[size_t(at)].handler->node()->name;
            }
        return "?";
    }
};

TEST_F(FocusTest, EachDirectionGoesToTheNearestButtonThatWayAndStopsAtTheEdge) {
    Board();
    Frame();
    const struct {
        const char* from;
        Vec2 d;
        const char* to;
    } cases[] = {
        {"B11", {0, 1}, "B01"}, {"B11", {0, -1}, "B21"}, {"B11", {-1, 0}, "B10"}, {"B11", {1, 0}, "B12"},
        {"B00", {0, 1}, ""},    {"B00", {-1, 0}, ""},    {"B22", {1, 0}, ""},     {"B22", {0, -1}, ""},
        {"B00", {1, 0}, "B01"}, {"B20", {0, 1}, "B10"},
    };
    for (const auto& c : cases) EXPECT_EQ(Next(c.from, c.d), c.to) << c.from << " " << c.d.x << "," << c.d.y;
    // A button off the row is taken only when none lies along it.
    Widget("Far", canvas, {300, 100}, {60, 60})->AddComponent<Button>();
    Frame();
    EXPECT_EQ(Next("B12", {1, 0}), "Far");
    EXPECT_EQ(Next("B11", {1, 0}), "B12");
}

TEST_F(FocusTest, HiddenCoveredDisabledAndOffScreenButtonsAreNeverReachable) {
    Board();
    scene.Root()->Find("Canvas/B00")->SetActive(false);
    scene.Root()->Find("Canvas/B01")->GetComponent<Button>()->interactable = false;
    scene.Root()->Find("Canvas/B02")->GetComponent<Button>()->SetEnabled(false);
    Widget("OffScreen", canvas, {0, 900}, {100, 80})->AddComponent<Button>();
    // A popup over the bottom row: its backdrop covers B20 and B21; B22 stays out from under it.
    Node* popup = Canvas("Popup", nullptr, 10);
    Widget("Backdrop", popup, {-75, -150}, {260, 120});
    Widget("Ok", popup, {0, -300}, {100, 80})->AddComponent<Button>();
    Frame();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B10", "B11", "B12", "B22", "Ok"}));
    // Walking down from the middle row skips what the popup covers.
    EXPECT_EQ(Next("B11", {0, -1}), "Ok");
    // A slider and the image on it are one target.
    Node* s = Widget("Slider", canvas, {0, 300}, {200, 60});
    s->AddComponent<Slider>();
    Widget("Handle", s, {0, 0}, {40, 40});
    Frame();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B10", "B11", "B12", "B22", "Slider", "Ok"}));
}

} // namespace
