/*
 * Checks how the canvas scales to the screen, how anchors, pivot and offsets become rectangles,
 * and which widget a pointer press reaches. The fixture builds a scene with an event system and
 * one root canvas, and the tests hang widgets under it. Pointer events go in through
 * Input::BeginFrame, and the scene frame that follows turns them into button clicks. Screen size
 * and input are static state, so they are set again before each test.
 */
#include <gtest/gtest.h>

#include "core/Time.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

using namespace qv;

namespace {
struct UiFixture : ::testing::Test {
    Scene scene;
    Node* canvas = nullptr;
    void SetUp() override {
        // A test may leave another size behind, as the aspect test does with 540 x 1170, so each
        // one starts from this size.
        Canvas::SetScreenSize(540, 960);
        Input::SetScreenWidth(540);
        Input::Reset();
        scene.CreateNode("EventSystem")->AddComponent<EventSystem>();
        canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    // Anchors and pivot keep their defaults, so pos is measured from the parent's centre. The
    // Image gives the pointer something to hit.
    Node* Widget(const char* name, Node* parent, Vec2 pos, Vec2 size) {
        Node* n = scene.CreateNode(name, parent);
        auto* rt = n->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        n->AddComponent<Image>();
        return n;
    }
};
} // namespace

TEST_F(UiFixture, CanvasFollowsTheWindowAspect) {
    EXPECT_FLOAT_EQ(Canvas::CanvasSize().y, 750.0f * 960 / 540);
    Canvas::SetScreenSize(540, 1170);  // 9:19.5
    EXPECT_FLOAT_EQ(Canvas::CanvasSize().x, 750);
    EXPECT_FLOAT_EQ(Canvas::CanvasSize().y, 1625);
    EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), 540.0f / 750);
}

TEST_F(UiFixture, AnchorsPivotAndOffsets) {
    Node* panel = Widget("Panel", canvas, {0, 0}, {400, 200});
    Node* child = scene.CreateNode("Fill", panel);
    auto* rt = child->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-20, -40};
    rt->SetAnchoredPosition({0, 0});
    // With stretched anchors sizeDelta is added to the parent's size: 400 - 20 = 380 and 200 - 40
    // = 160. The centred pivot splits the difference evenly, hence offsets of 10 at the left and
    // -20 at the top.
    EXPECT_FLOAT_EQ(rt->size().x, 380);
    EXPECT_FLOAT_EQ(rt->size().y, 160);
    EXPECT_FLOAT_EQ(rt->offsetMin().x, 10);
    EXPECT_FLOAT_EQ(rt->offsetMax().y, -20);
    // Zeroing both offsets makes it fill its parent.
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    EXPECT_FLOAT_EQ(rt->size().x, 400);
    EXPECT_FLOAT_EQ(rt->CanvasRect().x, -200);
    // A corner-anchored widget: anchored position measured from the anchor, pivot at its top-right.
    Node* corner = scene.CreateNode("Corner", panel);
    auto* c = corner->AddComponent<RectTransform>();
    c->anchorMin = c->anchorMax = {1, 1};
    c->pivot = {1, 1};
    c->sizeDelta = {50, 50};
    c->SetAnchoredPosition({-5, -5});
    // The panel's top-right corner is (200, 100) from its centre. Five units in gives x = 195, and
    // the bottom edge is 100 - 5 - 50 = 45.
    EXPECT_FLOAT_EQ(corner->localPosition.x, 195);
    EXPECT_FLOAT_EQ(c->CanvasRect().max().x, 195);
    EXPECT_FLOAT_EQ(c->CanvasRect().min().y, 45);
}

TEST_F(UiFixture, TopMostWidgetTakesThePointerAndClicksNeedTheSameWidget) {
    Node* back = Widget("Back", canvas, {0, 0}, {300, 300});
    Node* front = Widget("Front", canvas, {0, 0}, {100, 100});
    int backClicks = 0, frontClicks = 0;
    back->AddComponent<Button>()->onClick.push_back([&] { ++backClicks; });
    front->AddComponent<Button>()->onClick.push_back([&] { ++frontClicks; });
    scene.Begin();
    const Vec2 centre = Canvas::CanvasToScreen({0, 0});
    // Outside Front, which reaches x = 50, but inside Back, which reaches 150.
    const Vec2 side = Canvas::CanvasToScreen({120, 0});
    // Events must be queued before the scene frame that handles them. Press and release go into
    // separate frames.
    auto frame = [&](std::vector<InputEvent> ev) { Input::BeginFrame(ev); scene.Frame(1 / 60.0f); };
    frame({{InputEvent::PointerDown, centre, ""}});
    frame({{InputEvent::PointerUp, centre, ""}});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // Pressed on the front, released over the back: no click at all.
    frame({{InputEvent::PointerDown, centre, ""}});
    frame({{InputEvent::PointerUp, side, ""}});
    EXPECT_EQ(frontClicks + backClicks, 1);
    // A higher sorting order wins over tree order.
    Node* overlay = scene.CreateNode("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    // Spans x from 70 to 170, so the side point is at its centre, with Back beneath it.
    Node* top = Widget("Top", overlay, {120, 0}, {100, 100});
    int topClicks = 0;
    top->AddComponent<Button>()->onClick.push_back([&] { ++topClicks; });
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    frame({{InputEvent::PointerDown, side, ""}});
    frame({{InputEvent::PointerUp, side, ""}});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // An inactive parent takes nothing.
    overlay->SetActive(false);
    frame({{InputEvent::PointerDown, side, ""}});
    frame({{InputEvent::PointerUp, side, ""}});
    // The same tap now falls through to Back, giving its first click.
    EXPECT_EQ(backClicks, 1);
}
