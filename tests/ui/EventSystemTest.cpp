#include <string>
#include <vector>

#include "Tools/EventTriggerListener.h"
#include "Tools/TouchIgnore.h"
#include "UiFixture.h"
#include "scene/Node.h"

using namespace qv;
using qvtest::UiFixture;

namespace {
struct Routing : UiFixture {
    std::vector<std::string> clicks;
    Node* Clickable(const char* name, Node* parent, Vec2 pos, Vec2 size) {
        Node* n = Widget(name, parent, pos, size);
        EventTriggerListener::Get(n)->onClick = [this](Node* w) { clicks.push_back(w->name); };
        return n;
    }
};
} // namespace

TEST_F(Routing, TopMostWidgetTakesThePointerAndClicksNeedTheSameWidget) {
    Node* back = Widget("Back", canvas, {0, 0}, {300, 300});
    Node* front = Widget("Front", canvas, {0, 0}, {100, 100});
    int backClicks = 0, frontClicks = 0;
    back->AddComponent<Button>()->onClick.AddListener([&] { ++backClicks; });
    front->AddComponent<Button>()->onClick.AddListener([&] { ++frontClicks; });
    const Vec2 centre{0, 0}, side{120, 0};
    Tap(centre);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // Pressed on the front, released over the back: no click at all.
    Press(centre);
    Release(side);
    EXPECT_EQ(frontClicks + backClicks, 1);
    // A higher sorting order wins over tree order.
    Node* overlay = Canvas("Overlay", nullptr, 5);
    Node* top = Widget("Top", overlay, {120, 0}, {100, 100});
    int topClicks = 0;
    top->AddComponent<Button>()->onClick.AddListener([&] { ++topClicks; });
    canvas->GetComponent<qv::Canvas>()->sortingOrder = 1;
    scene.CreateNode("Later")->SetAsLastSibling();
    Tap(side);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // An inactive parent takes nothing.
    overlay->SetActive(false);
    Tap(side);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(Routing, ListenerGetsItsWidgetAndTouchIgnoreLetsTouchesThrough) {
    Node* button = Clickable("BtnPlay", canvas, {0, 0}, {200, 100});
    Node* label = Widget("Label", button, {0, 0}, {200, 100}); // an image child: the event goes up to the listener
    Tap({0, 0});
    EXPECT_EQ(clicks, (std::vector<std::string>{"BtnPlay"}));
    // A glass pane over the button takes the touch and gives it to nobody...
    Node* glass = Widget("Glass", canvas, {0, 0}, {750, 1334});
    Tap({0, 0});
    EXPECT_EQ(clicks.size(), 1u);
    // ...until it lets touches through.
    glass->AddComponent<TouchIgnore>();
    Tap({0, 0});
    EXPECT_EQ(clicks.size(), 2u);
    // A disabled image or one whose takes-touches flag is off takes nothing either.
    glass->GetComponent<TouchIgnore>()->SetEnabled(false);
    glass->GetComponent<Image>()->raycastTarget = false;
    Tap({0, 0});
    glass->GetComponent<Image>()->raycastTarget = true;
    glass->GetComponent<Image>()->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(clicks.size(), 4u);
    // Inside an inactive parent nothing is hit; the widget behind gets nothing through it either.
    button->SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(clicks.size(), 4u);
    (void)label;
}

TEST_F(Routing, ADragOfMoreThanTenCanvasUnitsIsNoClick) {
    Clickable("Btn", canvas, {0, 0}, {300, 300});
    struct Case {
        float drag;
        bool click;
    };
    for (const Case& c : {Case{9.5f, true}, Case{10.5f, false}, Case{60, false}}) {
        clicks.clear();
        Press({0, 0});
        Move({c.drag, 0});
        Release({0, 0}); // back over the start: a long drag still cancels
        EXPECT_EQ(clicks.size(), c.click ? 1u : 0u) << c.drag;
    }
}

TEST_F(Routing, NestedCanvasesSortByTheirOverride) {
    // Root "Canvas" (order 0) holds a nested canvas overriding to 5; a later root canvas has 1.
    Node* nested = Canvas("Popup", canvas, 5, true);
    Clickable("PopupBtn", nested, {0, 0}, {200, 200});
    Node* later = Canvas("Hud", nullptr, 1);
    Clickable("HudBtn", later, {0, 0}, {200, 200});
    Tap({0, 0});
    EXPECT_EQ(clicks, (std::vector<std::string>{"PopupBtn"}));
    // Without the override the nested canvas draws with its root's order, under the Hud.
    nested->GetComponent<qv::Canvas>()->overrideSorting = false;
    Tap({0, 0});
    EXPECT_EQ(clicks.back(), "HudBtn");
    // A canvas group that stops touches lets them through its whole subtree.
    later->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap({0, 0});
    EXPECT_EQ(clicks.back(), "PopupBtn");
}

TEST_F(Routing, ButtonsUnderANonInteractableGroupIgnoreClicks) {
    Node* panel = Widget("Panel", canvas, {0, 0}, {400, 400}, false);
    Node* b = Widget("Btn", panel, {0, 0}, {100, 100});
    int n = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++n; });
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(n, 0);
    group->interactable = true;
    Tap({0, 0});
    EXPECT_EQ(n, 1);
}

TEST_F(Routing, HandlersThatChangeTheScreenAreSeenAtOnce) {
    // The first button's click hides it and shows a second at the same place: the next tap, in
    // the very next frames, goes to the second.
    Node* first = Clickable("First", canvas, {0, 0}, {200, 200});
    Node* second = Clickable("Second", canvas, {0, 0}, {200, 200});
    second->SetActive(false);
    EventTriggerListener::Get(first)->onClick = [&](Node* w) {
        clicks.push_back(w->name);
        first->SetActive(false);
        second->SetActive(true);
    };
    Tap({0, 0});
    Tap({0, 0});
    EXPECT_EQ(clicks, (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(events->IsPointerOverWidget());
    Move({370, 0});
    EXPECT_FALSE(events->IsPointerOverWidget());
}

TEST_F(UiFixture, FindWidgetsMatchesWholeNamesAtTheEndOfThePath) {
    // Canvas/Panel/BtnPlay, Canvas/Other/BtnPlay (hidden), Canvas/Panel/Sub/Deep and a name with a slash in it.
    Node* panel = Widget("Panel", canvas, {0, 0}, {300, 300});
    Node* play = Widget("BtnPlay", panel, {0, 0}, {50, 50});
    Node* other = Widget("Other", canvas, {0, 0}, {300, 300});
    Node* hiddenPlay = Widget("BtnPlay", other, {0, 0}, {50, 50});
    other->SetActive(false);
    Node* sub = Widget("Sub", panel, {0, 0}, {50, 50});
    Node* deep = Widget("Deep", sub, {0, 0}, {10, 10});
    Node* slashed = Widget("A/B", panel, {0, 0}, {10, 10});
    scene.CreateNode("NoRect", panel); // not a widget: never found

    struct Case {
        const char* path;
        bool includeInactive;
        std::vector<Node*> found;
    };
    const std::vector<Case> cases = {
        {"BtnPlay", false, {play}},
        {"BtnPlay", true, {play, hiddenPlay}},
        {"Panel/BtnPlay", false, {play}},
        {"Canvas/Panel/BtnPlay", false, {play}},
        {"/Canvas/Panel/BtnPlay", false, {}}, // nothing lies above the top
        {"Root/Canvas/Panel/BtnPlay", false, {}},
        {"tnPlay", false, {}}, // part of a name is no match
        {"anel/BtnPlay", false, {}},
        {"Sub/Deep", false, {deep}},
        {"Panel/Deep", false, {}}, // the path is read whole, not skipping a level
        {"B", false, {slashed}},   // a node's name is matched as its path reads
        {"Panel/A/B", false, {slashed}},
        {"NoRect", false, {}},
        {"Other", true, {other}},
        {"Other", false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindWidgets(scene.Root(), c.path, c.includeInactive), c.found) << c.path;
        for (Node* n : c.found) {
            const std::string p = NodePath(n);
            EXPECT_TRUE(p == c.path || p.ends_with(std::string("/") + c.path)) << p << " for " << c.path;
        }
    }
    EXPECT_TRUE(FindWidgets(scene.Root(), "").empty());
}
