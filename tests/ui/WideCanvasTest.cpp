// Windows wider than 9:16: the canvas scales by height, screens keep a centred 750-unit column and
// backdrops reach the window's sides; portrait windows are laid out as before.
#include "UiFixture.h"
#include "scene/Node.h"
#include "ui/LayoutPass.h"

using namespace qv;

namespace {
struct WideCanvasTest : qvtest::UiFixture {
    // A full-canvas host in the column, a backdrop that bleeds and a button at the column's right edge.
    void Build() {
        host = Widget("Host", canvas, {0, 0}, {0, 0}, false);
        GetRect(host)->anchorMin = {0, 0};
        GetRect(host)->anchorMax = {1, 1};
        GetRect(host)->column = true;
        backdrop = Widget("Backdrop", host, {0, 0}, {0, 0});
        GetRect(backdrop)->anchorMin = {0, 0};
        GetRect(backdrop)->anchorMax = {1, 1};
        GetRect(backdrop)->bleed = true;
        edge = Widget("Edge", host, {-50, 0}, {100, 100});
        GetRect(edge)->anchorMin = GetRect(edge)->anchorMax = {1, 0.5f};
        corner = Widget("Corner", canvas, {-50, -50}, {100, 100}); // a HUD widget, outside the column
        GetRect(corner)->anchorMin = GetRect(corner)->anchorMax = {1, 1};
    }
    Rect Bounds(Node* n) {
        Frame();
        events->InvalidateLayout();
        for (const UiDrawItem& it : events->Layout().items())
            if (it.graphic->node() == n) return it.bounds;
        return {};
    }
    Node *host = nullptr, *backdrop = nullptr, *edge = nullptr, *corner = nullptr;
};
} // namespace

TEST_F(WideCanvasTest, ColumnBleedAndCornersOnEveryShape) {
    Build();
    struct Case {
        float w, h, canvasW, canvasH;
    };
    // Resizing lays everything out again at once, in both directions.
    for (const Case& c : {Case{1920, 1080, 1334 * 1920 / 1080.0f, 1334}, Case{540, 960, 750, 1333.3334f},
                          Case{3440, 1440, 1334 * 3440 / 1440.0f, 1334}, Case{1080, 2400, 750, 1666.6666f}}) {
        Canvas::SetScreenSize(c.w, c.h);
        EXPECT_NEAR(Canvas::CanvasSize().x, c.canvasW, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(Canvas::CanvasSize().y, c.canvasH, 0.01);
        EXPECT_NEAR(Canvas::ScaleFactor() * c.canvasW, c.w, 0.01);
        // The pointer's axes count canvas units whatever the shape.
        EXPECT_NEAR(Input::ScreenWidth(), 750 * Canvas::ScaleFactor(), 0.01);
        const Rect back = Bounds(backdrop), e = Bounds(edge), k = Bounds(corner);
        EXPECT_NEAR(back.width, c.canvasW, 0.01);
        EXPECT_NEAR(back.x, -c.canvasW / 2, 0.01);
        EXPECT_NEAR(e.x + e.width, 375, 0.01);           // the column's right edge
        EXPECT_NEAR(k.x + k.width, c.canvasW / 2, 0.01); // the window's top-right corner
        EXPECT_NEAR(k.y + k.height, c.canvasH / 2, 0.01);
        // A press lands on what is drawn there.
        EXPECT_EQ(events->Raycast(e.center()), edge->GetComponent<Image>());
    }
}
