#include <cmath>

#include "UiFixture.h"
#include "assets/Prefab.h"
#include "scene/Node.h"

using namespace qv;
using qvtest::UiFixture;

namespace {
using RectTest = UiFixture;
}

TEST_F(RectTest, CanvasIs750WideAndFollowsTheWindowAspect) {
    struct Case {
        float w, h, canvasHeight;
    };
    for (const Case& c : {Case{540, 960, 1333.3334f}, Case{1080, 2340, 1625}, Case{750, 1334, 1334}}) {
        Canvas::SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(Canvas::CanvasSize().x, 750);
        EXPECT_FLOAT_EQ(Canvas::CanvasSize().y, c.canvasHeight) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), c.w / 750);
        // The screen's bottom-left pixel is the canvas's lower-left corner; its centre the origin.
        const Vec2 ll = Canvas::ScreenToCanvas({0, 0});
        EXPECT_FLOAT_EQ(ll.x, -375);
        EXPECT_FLOAT_EQ(ll.y, -c.canvasHeight / 2);
        const Vec2 mid = Canvas::ScreenToCanvas({c.w / 2, c.h / 2});
        EXPECT_NEAR(mid.x, 0, 1e-3);
        EXPECT_NEAR(mid.y, 0, 1e-3);
        EXPECT_NEAR(Canvas::CanvasToScreen({375, c.canvasHeight / 2}).y, c.h, 1e-2);
        EXPECT_EQ(Input::ScreenWidth(), c.w); // the movement axes scale with the same width
        // The root canvas's rectangle is the whole canvas, centred.
        const Rect r = GetRect(canvas)->rect();
        EXPECT_FLOAT_EQ(r.y, -c.canvasHeight / 2);
        EXPECT_FLOAT_EQ(r.width, 750);
    }
}

TEST_F(RectTest, AnchorsPivotAndOffsets) {
    Node* panel = Widget("Panel", canvas, {0, 0}, {400, 200});
    Node* child = scene.CreateNode("Fill", panel);
    auto* rt = child->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-20, -40};
    rt->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(rt->size().x, 380);
    EXPECT_FLOAT_EQ(rt->size().y, 160);
    EXPECT_FLOAT_EQ(rt->offsetMin().x, 10);
    EXPECT_FLOAT_EQ(rt->offsetMax().y, -20);
    // Zeroing both offsets makes it fill its parent.
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    EXPECT_FLOAT_EQ(rt->size().x, 400);
    EXPECT_FLOAT_EQ(rt->CanvasRect().x, -200);
    EXPECT_FLOAT_EQ(rt->CanvasRect().max().y, 100);
    // A corner-anchored widget: anchored position measured from the anchor, pivot at its top-right.
    Node* corner = scene.CreateNode("Corner", panel);
    auto* c = corner->AddComponent<RectTransform>();
    c->anchorMin = c->anchorMax = {1, 1};
    c->pivot = {1, 1};
    c->sizeDelta = {50, 50};
    c->SetAnchoredPosition({-5, -5});
    EXPECT_FLOAT_EQ(corner->localPosition.x, 195);
    EXPECT_FLOAT_EQ(c->CanvasRect().max().x, 195);
    EXPECT_FLOAT_EQ(c->CanvasRect().min().y, 45);
    // Through a scaled, moved parent the corners scale about the parent's pivot.
    panel->localScale = {2, 2, 1};
    EXPECT_FLOAT_EQ(c->CanvasRect().max().x, 390);
}

TEST_F(RectTest, DeepStretchedChainsSizeEachLevelInItsParent) {
    // Each level fills its parent less 4 units, pivot low-left: sizes shrink by 4 a level, also
    // below any nesting a screen has; a column level keeps the reference width within a wider parent.
    for (const bool column : {false, true}) {
        Node* parent = Widget("Wide", canvas, {0, 0}, {1000, 1000}, false);
        const float top = column ? Canvas::kReferenceWidth : 1000;
        for (int depth = 1; depth <= 40; ++depth) {
            Node* n = scene.CreateNode("L", parent);
            auto* rt = n->AddComponent<RectTransform>();
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->pivot = {0, 0};
            rt->sizeDelta = {-4, -4};
            rt->column = column && depth == 1;
            EXPECT_FLOAT_EQ(rt->size().x, top - 4.0f * float(depth)) << depth << " column " << column;
            EXPECT_FLOAT_EQ(rt->size().y, 1000 - 4.0f * float(depth)) << depth;
            EXPECT_FLOAT_EQ(rt->ParentRect().width, depth == 1 ? top : top - 4.0f * float(depth - 1)) << depth;
            parent = n;
        }
    }
}

TEST_F(RectTest, EachOffsetSetterMovesOnlyItsCorner) {
    // A progress bar's fill stretched over a 650-wide bar, as the HUD shows a score: the x of its
    // upper-right offset is -650 x (1 - fraction), its y kept.
    Node* bar = Widget("Bar", canvas, {30, -100}, {650, 40});
    Node* fill = Widget("Fill", bar, {0, 0}, {0, 0});
    auto* rt = GetRect(fill);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.2f, 0.7f}; // offsets must not depend on the pivot
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, -4});
    const Rect before = rt->CanvasRect();
    rt->SetOffsetMax({-650 * (1 - 0.25f), rt->offsetMax().y});
    const Rect after = rt->CanvasRect();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.max().y, before.max().y);
    EXPECT_FLOAT_EQ(after.width, 650 * 0.25f);
    EXPECT_FLOAT_EQ(rt->offsetMax().x, -487.5f);
    EXPECT_FLOAT_EQ(rt->offsetMax().y, -4);
    // The lower edge offset of a tall content, then the upper one 29800 above it.
    rt->SetOffsetMin({0, -12000});
    rt->SetOffsetMax({0, -12000 + 29800});
    EXPECT_FLOAT_EQ(rt->offsetMin().y, -12000);
    EXPECT_FLOAT_EQ(rt->offsetMax().y - rt->offsetMin().y, 29800);
    EXPECT_FLOAT_EQ(rt->size().y, 40 + 29800);
}

TEST_F(RectTest, WidgetsKeepToTheirAnchorsWhenTheWindowChangesShape) {
    // A bar glued 20 units under the top edge and a button in the lower-right corner.
    Node* top = Widget("Top", canvas, {0, -20}, {750, 100});
    auto* tr = GetRect(top);
    tr->anchorMin = tr->anchorMax = {0.5f, 1};
    tr->pivot = {0.5f, 1};
    tr->SetAnchoredPosition({0, -20});
    Node* corner = Widget("Corner", canvas, {-10, 10}, {80, 80});
    auto* cr = GetRect(corner);
    cr->anchorMin = cr->anchorMax = cr->pivot = {1, 0};
    cr->SetAnchoredPosition({-10, 10});
    scene.Frame(1 / 60.0f);
    struct Case {
        float w, h;
    };
    for (const Case& c : {Case{540, 960}, Case{540, 1170}, Case{1080, 1920}}) {
        Canvas::SetScreenSize(c.w, c.h);
        Frame(); // the per-frame layout pass
        const float k = c.w / 750;
        EXPECT_NEAR(Canvas::CanvasToScreen(tr->CanvasRect().max()).y, c.h - 20 * k, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(Canvas::CanvasToScreen(cr->CanvasRect().min()).y, 10 * k, 1e-2);
        EXPECT_NEAR(Canvas::CanvasToScreen(cr->CanvasRect().max()).x, c.w - 10 * k, 1e-2);
        EXPECT_FLOAT_EQ(tr->anchoredPosition().y, -20);
    }
}

TEST_F(RectTest, LocalPositionAndAnchoredPositionStayInStep) {
    Node* box = Widget("Box", canvas, {0, 0}, {100, 100});
    auto* rt = GetRect(box);
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->SetAnchoredPosition({10, -50});
    const float top = Canvas::CanvasSize().y / 2;
    EXPECT_FLOAT_EQ(box->localPosition.y, top - 50);
    // Moving the node (a local-position tween, code) moves the anchored position with it.
    box->localPosition.x = 200;
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 200);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -50);
    // Changing the anchor fields keeps the anchored position; SetAnchorsKeepingPlace the place.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -50);
    EXPECT_FLOAT_EQ(box->localPosition.y, -50);
    rt->SetAnchorsKeepingPlace({0.5f, 0}, {0.5f, 0});
    EXPECT_FLOAT_EQ(box->localPosition.y, -50);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, top - 50);
}

TEST_F(RectTest, ACopyOfATemplateKeepsWhereItsMakerPutsIt) {
    // A template file placing its widget by anchored position (and a z by "position").
    std::vector<ContentProblem> problems;
    Node* tmpl = LoadPrefabText(scene, R"({"name": "Item", "position": [0, 0, 5], "components": [
        {"type": "RectTransform", "anchoredPosition": [40, 0], "sizeDelta": [50, 50]}]})",
                                "Item.json", problems);
    ASSERT_TRUE(tmpl);
    ASSERT_TRUE(problems.empty());
    Node* holder = Widget("Holder", canvas, {100, 0}, {200, 200}, false);
    Node* a = scene.Instantiate(tmpl, holder);
    EXPECT_FLOAT_EQ(GetRect(a)->anchoredPosition().x, 40); // an untouched copy: the authored place
    EXPECT_FLOAT_EQ(a->localPosition.x, 40);
    EXPECT_FLOAT_EQ(a->localPosition.z, 5);
    Node* b = scene.Instantiate(tmpl, holder);
    b->localPosition = {0, 0, 0}; // "local position zero" by its maker
    EXPECT_FLOAT_EQ(GetRect(b)->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(b->localPosition.x, 0);
    // A stretched template copied into a parent of another size keeps its edge offsets.
    Node* t2 = LoadPrefabText(scene, R"({"name": "Fill", "components": [{"type": "RectTransform",
        "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}]})",
                              "Fill.json", problems);
    Node* c = scene.Instantiate(t2, holder);
    EXPECT_FLOAT_EQ(GetRect(c)->CanvasRect().x, 10);
    EXPECT_FLOAT_EQ(GetRect(c)->CanvasRect().width, 180);
}

TEST_F(RectTest, TurnedWidgetsAreHitInsideTheirQuadOnly) {
    Node* w = Widget("Diamond", canvas, {0, 0}, {100, 100});
    w->SetLocalEulerAngles({0, 0, 45});
    scene.Frame(1 / 60.0f);
    EXPECT_TRUE(GetRect(w)->ContainsCanvasPoint({0, 65}));   // the upper tip reaches 70.7
    EXPECT_FALSE(GetRect(w)->ContainsCanvasPoint({45, 45})); // inside the bounds, outside the quad
    EXPECT_EQ(events->Raycast({0, 65}), w->GetComponent<Graphic>());
    EXPECT_EQ(events->Raycast({45, 45}), nullptr);
}
