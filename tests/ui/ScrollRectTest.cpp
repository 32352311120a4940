#include <cmath>

#include "Tools/EventTriggerListener.h"
#include "UiFixture.h"
#include "scene/Node.h"
#include "ui/ScrollRect.h"

using namespace qv;
using qvtest::UiFixture;

namespace {
// A 600 x 800 viewport over a 600 x 3000 content whose top starts at the viewport's top.
struct Scroll : UiFixture {
    ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    int clicks = 0;
    void SetUp() override {
        UiFixture::SetUp();
        Node* v = Widget("Map", canvas, {0, 0}, {600, 800});
        view = v->AddComponent<ScrollRect>();
        Node* c = Widget("Content", v, {0, 0}, {600, 3000});
        content = GetRect(c);
        content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
        content->SetAnchoredPosition({0, 0});
        view->content = content;
        Node* btn = Widget("BtnMission", c, {0, -400}, {200, 200});
        GetRect(btn)->anchorMin = GetRect(btn)->anchorMax = {0.5f, 1};
        GetRect(btn)->SetAnchoredPosition({0, -400});
        EventTriggerListener::Get(btn)->onClick = [this](Node*) { ++clicks; };
        Frame();
    }
    float Y() { return content->anchoredPosition().y; }
};
} // namespace

TEST_F(Scroll, DraggingScrollsTheContentInsteadOfClicking) {
    Press({0, 0});
    Move({0, 100});
    Move({0, 250});
    EXPECT_FLOAT_EQ(Y(), 250); // the whole drag, the first ten units too
    Release({0, 250});
    EXPECT_EQ(clicks, 0);
    // Dragging down past the top stops at the top.
    view->StopMovement();
    Press({0, 0});
    Move({0, -1000});
    EXPECT_NEAR(Y(), 0, 1e-3);
    Release({0, -1000});
    // A short tap over the button still clicks it.
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Scroll, InertiaDecaysByTheRatePerSecondAndStops) {
    Press({0, -300});
    for (int i = 1; i <= 6; ++i) Move({0, -300 + 30.0f * float(i)}); // 30 units a frame: 1800 per second
    Release({0, -120});
    ASSERT_GT(view->velocity.y, 500);
    const float rate = std::pow(view->decelerationRate, 1 / 60.0f);
    float last = view->velocity.y, y = Y();
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_NEAR(view->velocity.y, last * rate, 1e-2f * last);
        EXPECT_NEAR(Y() - y, view->velocity.y / 60, 1e-3f * last); // it moves by the decayed velocity
        last = view->velocity.y;
        y = Y();
    }
    int frames = 0;
    while (view->velocity.y != 0 && frames < 2000) {
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 2000);
    const float stopped = Y();
    Frame();
    EXPECT_FLOAT_EQ(Y(), stopped);
    EXPECT_LT(stopped, 2200 + 1); // never beyond the lower end (3000 - 800)
}

TEST_F(Scroll, DisablingStopsItAndTheContentOffsetsCanBeSet) {
    Press({0, -300});
    for (int i = 1; i <= 4; ++i) Move({0, -300 + 40.0f * float(i)});
    Release({0, -140});
    ASSERT_GT(view->velocity.y, 0);
    // Jump to a place: off, set the content's lower and upper edge offsets, on again.
    view->decelerationRate = 0;
    view->SetEnabled(false);
    content->SetOffsetMin({-300, -1500});
    content->SetOffsetMax({300, -1500 + 2000});
    view->decelerationRate = 0.135f;
    view->SetEnabled(true);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(content->offsetMin().y, -1500);
    EXPECT_FLOAT_EQ(content->offsetMax().y, 500);
    EXPECT_EQ(view->velocity, Vec2(0));
    // A disabled view does not scroll at all.
    view->SetEnabled(false);
    Press({0, 0});
    Move({0, 100});
    Release({0, 100});
    EXPECT_FLOAT_EQ(content->offsetMin().y, -1500);
}
