/*
 * Checks the UI widgets at two levels. Rich text parsing and image fill geometry are called
 * directly on plain values, while the WidgetTest cases build a small node tree on the fixture's
 * canvas and run it with Frame(), which moves tweens on and comes before layout is read or the
 * pointer is pressed. Expected numbers are worked out by hand from the sizes, ranges and durations
 * set up in each test.
 */
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "UiFixture.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "render/Bitmap.h"
#include "render/Text.h"
#include "scene/Node.h"
#include "tween/Tween.h"
#include "ui/Slider.h"
#include "ui/UITweens.h"

using namespace qv;
using qvtest::UiFixture;
namespace fs = std::filesystem;

namespace {
using WidgetTest = UiFixture;

// Sums half the absolute cross product of each vertex triple, so winding order does not matter,
// but overlapping triangles would count twice. Writing the bound as i + 2 < size() keeps an empty
// list from wrapping the unsigned size.
float Area(const std::vector<Image::Vertex>& tris) {
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 p = tris[i].pos, q = tris[i + 1].pos, r = tris[i + 2].pos;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
    }
    return a;
}
} // namespace

TEST(TextWidget, RichTextSpansTakeTheWidgetsAlpha) {
    // The HUD's target line: plain text, then the number in yellow.
    auto runs = ParseRichText("目标分数: <color=#ffff00>120</color>", glm::vec4(1, 1, 1, 0.5f));
    // ASSERT rather than EXPECT, because the lines below index both runs and must not go on
    // without them.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "目标分数: ");
    EXPECT_EQ(runs[0].color, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(runs[1].text, "120");
    EXPECT_EQ(runs[1].color, glm::vec4(1, 1, 0, 0.5f)); // the widget's alpha carries into the span
    // A malformed tag stays literal text.
    auto plain = ParseRichText("<color=#ff>x</color>", glm::vec4(1));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0].text.substr(0, 7), "<color=");
}

TEST(ImageFill, GeometryCoversTheFilledPart) {
    const Rect r{-50, -10, 100, 20}; // area 2000
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        float area;
        float minX, maxX;
    };
    // Areas are the clamped amount times 2000: a quarter gives 500 and 1.5 counts as full. The
    // radial eighth expects 250, so the sweep is stretched to the rectangle; a true 45 degree cut
    // from an axis would take 50 or 450 of a 50 by 10 quadrant.
    for (const Case& c : {Case{Image::FillMethod::Horizontal, 0, 0.25f, 500, -50, -25},
                          Case{Image::FillMethod::Horizontal, 1, 0.25f, 500, 25, 50},
                          Case{Image::FillMethod::Vertical, 0, 0.5f, 1000, -50, 50},
                          Case{Image::FillMethod::Radial360, 0, 0.5f, 1000, -50, 0},
                          Case{Image::FillMethod::Radial360, 2, 0.125f, 250, -1e9f, 1e9f},
                          Case{Image::FillMethod::Horizontal, 0, 1.5f, 2000, -50, 50},
                          Case{Image::FillMethod::Horizontal, 0, 0, 0, 0, 0}}) {
        Image img;
        img.type = Image::Type::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        auto tris = img.FillGeometry(r);
        EXPECT_NEAR(Area(tris), c.area, 0.5f) << int(c.method) << " " << c.origin << " " << c.amount;
        for (auto& v : tris) {
            // A minX of -1e9 marks a row with no bounds to check.
            if (c.minX > -1e8f) {
                EXPECT_GE(v.pos.x, c.minX - 1e-3f);
                EXPECT_LE(v.pos.x, c.maxX + 1e-3f);
            }
            // The picture is cropped, not squeezed: a quarter fill from the left ends at x = -25,
            // where u must be 0.25.
            EXPECT_NEAR(v.pos.x, r.x + v.uv.x * r.width, 1e-3f); // uv follows position
        }
    }
    Image simple;
    simple.fillAmount = 0.1f; // a Simple image ignores its fill
    EXPECT_NEAR(Area(simple.FillGeometry(r)), 2000, 1e-3f);
}

TEST_F(WidgetTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Node* panel = Widget("Panel", canvas, {0, 0}, {300, 300}, false);
    Node* inner = Widget("Inner", panel, {0, 0}, {100, 100}, false);
    Node* icon = Widget("Icon", inner, {0, 0}, {50, 50});
    icon->GetComponent<Image>()->color.a = 0.5f;
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->AddComponent<CanvasGroup>()->alpha = 0.4f;
    Frame();
    // 0.5 from the icon's own colour, times 0.4 and 0.5 from the two groups above it, makes 0.1.
    EXPECT_FLOAT_EQ(icon->GetComponent<Image>()->EffectiveAlpha(), 0.1f);
    const auto& items = events->Layout().items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].alpha, 0.1f);
    EXPECT_FLOAT_EQ(items[0].bounds.width, 50);
}

TEST_F(WidgetTest, TweensOfColourAlphaGroupsAndRectangles) {
    Node* n = Widget("Txt_GetScore1", canvas, {0, 0}, {100, 40}, false);
    auto* txt = n->AddComponent<Text>();
    txt->color = {1, 0, 0, 0};
    auto* group = n->AddComponent<CanvasGroup>();
    DOFade(txt, 1, 0.5f).SetEase(Ease::Linear);
    DOFade(group, 0, 0.5f).SetEase(Ease::Linear);
    DOAnchorPosY(GetRect(n), -30, 0.5f).SetEase(Ease::Linear);
    // Fifteen frames have to bring the half-second tweens to their midpoint, so one frame counts
    // as 1/60 s.
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_NEAR(txt->color.a, 0.5f, 1e-4);
    EXPECT_EQ(txt->color.r, 1); // a fade leaves the colour alone
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    EXPECT_NEAR(GetRect(n)->anchoredPosition().y, -15, 1e-3);
    // Killing the widget's tweens leaves the node's running, and the reverse.
    EXPECT_EQ(DOKill(txt), 1);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_NEAR(txt->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(GetRect(n)->anchoredPosition().y, -30, 1e-3);
    // Even with zero duration the colour is checked only after the next Frame().
    DOColor(txt, {0, 0, 1, 1}, 0);
    Frame();
    EXPECT_EQ(txt->color, (Color{0, 0, 1, 1}));
    // A missing widget is an error line, and a chain that still compiles and runs nothing.
    LogCapture log;
    DOFade(static_cast<Graphic*>(nullptr), 1, 1).SetDelay(1).OnComplete([] { FAIL(); });
    EXPECT_TRUE(log.Contains("DOFade: no widget"));
}

TEST_F(WidgetTest, NativeSizeComesFromTheSprite) {
    // The catalogue answers the size from the sprite's file.
    const fs::path dir = fs::temp_directory_path() / ("quelvar-native-size-" + std::to_string(getpid()));
    fs::create_directories(dir / "sprites");
    Bitmap point;
    point.width = 64;
    point.height = 48;
    point.rgba.assign(64 * 48 * 4, 255);
    ASSERT_TRUE(WritePng((dir / "sprites" / "Point.png").string(), point));
    Assets assets(dir);
    Node* panel = Widget("Panel", canvas, {0, 0}, {400, 400}, false);
    Node* b = Widget("Btn", panel, {0, 0}, {10, 10});
    auto* rt = GetRect(b);
    // Anchors spread over the 400 by 400 panel add its size to the rectangle's own, so storing a
    // plain 64 would give a width of 464. SetNativeSize has to allow for that.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->SetAnchoredPosition({20, 0});
    auto* img = b->GetComponent<Image>();
    img->sprite = "Point";
    img->SetNativeSize();
    EXPECT_EQ(rt->size(), Vec2(64, 48));
    EXPECT_FLOAT_EQ(rt->CanvasRect().center().x, 20); // its pivot has not moved
    LogCapture log;
    img->sprite = "Nope";
    img->SetNativeSize();
    // An unknown sprite keeps the last size instead of collapsing the rectangle.
    EXPECT_EQ(rt->size(), Vec2(64, 48));
    EXPECT_TRUE(log.Contains("no size known for sprite \"Nope\""));
    fs::remove_all(dir);
}

TEST_F(WidgetTest, ASliderKeepsToItsRangeAndStepsAndFollowsThePointer) {
    Node* n = Widget("Slider", canvas, {0, 0}, {300, 60});
    auto* s = n->AddComponent<Slider>();
    s->minValue = 50;
    s->maxValue = 200;
    s->step = 5;
    s->fill = Widget("Fill", n, {0, 0}, {300, 10})->GetComponent<Image>();
    s->handle = GetRect(Widget("Handle", n, {0, 0}, {40, 40}));
    int heard = 0;
    s->onValueChanged.AddListener([&] { ++heard; });
    // Steps count from minValue and round to the nearest: 122 is 14.4 steps above 50 and falls to
    // 120, 123 is 14.6 and rises to 125. Infinity goes to the minimum, unlike 999, so clamping
    // alone is not enough.
    const struct {
        float set, kept;
    } values[] = {{120, 120}, {122, 120}, {123, 125}, {10, 50}, {999, 200}, {NAN, 50}, {INFINITY, 50}};
    for (const auto& v : values) {
        s->SetValueWithoutNotify(v.set);
        EXPECT_EQ(s->value(), v.kept) << v.set;
    }
    EXPECT_EQ(heard, 0);
    s->Step(-1); // already at the bottom: nothing changes, nobody is told
    EXPECT_EQ(heard, 0);
    s->Step(3);
    EXPECT_EQ(s->value(), 65);
    // Three steps in one call notify once.
    EXPECT_EQ(heard, 1);
    // (65 - 50) / 150 is 0.1 of the range, which puts the handle at -150 + 0.1 * 300 = -120 from
    // the track's centre.
    EXPECT_NEAR(s->fill->fillAmount, 0.1f, 1e-5);
    EXPECT_NEAR(s->handle->anchoredPosition().x, -120, 1e-3);
    // A press 80 % along the track, a drag beyond its left end, a release there.
    Frame();
    // The track runs from -150 to 150, so x = 90 is 240 / 300 = 0.8 along it, and 50 + 0.8 * 150 =
    // 170.
    Press({90, 0});
    EXPECT_NEAR(s->value(), 170, 1e-3);
    Move({-400, 10});
    EXPECT_EQ(s->value(), 50);
    Release({-400, 10});
    // Were the drag still held, x = 100 would give 175.
    Move({100, 0});
    EXPECT_EQ(s->value(), 50) << "a slider let go follows no more";
}
