// The pointer, the movement axes and keys as one frame sees them.
#include "input/Input.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Input keeps its state in statics, so the fixture resets it before and after each test. The width
// is restored too, because one test changes it to 1080.
class InputFrames : public ::testing::Test {
protected:
    InputFrames() {
        Input::SetScreenWidth(540);
        Input::Reset();
    }
    ~InputFrames() override {
        Input::SetScreenWidth(540);
        Input::Reset();
    }
    static InputEvent Pointer(InputEvent::Kind k, float x, float y) {
        InputEvent e;
        e.kind = k;
        e.position = {x, y};
        return e;
    }
    static InputEvent KeyEvent(InputEvent::Kind k, const char* key) {
        InputEvent e;
        e.kind = k;
        e.key = key;
        return e;
    }
    // The three button flags are compared as one value, so each check also proves that the other
    // two flags are right.
    struct PointerState {
        bool down, held, up;
        bool operator==(const PointerState&) const = default;
    };
    static PointerState Now() {
        return {Input::GetMouseButtonDown(), Input::GetMouseButton(), Input::GetMouseButtonUp()};
    }
};

TEST_F(InputFrames, PointerDownHeldAndUpEachLastOneFrame) {
    // Each BeginFrame call is one frame and takes all events that arrived since the last one.
    Input::BeginFrame({Pointer(InputEvent::PointerDown, 100, 200)});
    EXPECT_EQ(Now(), (PointerState{true, true, false}));
    EXPECT_TRUE(Input::anyPress());
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));
    // A frame without events still moves the state on: the down flag drops while the button stays
    // held.
    Input::BeginFrame({});
    EXPECT_EQ(Now(), (PointerState{false, true, false}));
    EXPECT_FALSE(Input::anyPress());
    Input::BeginFrame({Pointer(InputEvent::PointerUp, 110, 190)});
    EXPECT_EQ(Now(), (PointerState{false, false, true}));
    EXPECT_EQ(Input::mousePosition(), Vec2(110, 190));
    Input::BeginFrame({});
    EXPECT_EQ(Now(), (PointerState{false, false, false}));
    // A tap inside one frame is seen as both.
    Input::BeginFrame({Pointer(InputEvent::PointerDown, 5, 5), Pointer(InputEvent::PointerUp, 5, 5)});
    // Down and up are both reported although the button is no longer held at the end of the frame.
    // Code that looks only at the held state would miss such a tap.
    EXPECT_EQ(Now(), (PointerState{true, false, true}));
    EXPECT_FALSE(Input::GetMouseButtonDown(1)) << "only the primary button exists";
}

TEST_F(InputFrames, MouseAxesAreMovementSinceLastFrameInCanvasUnitsTimesATenth) {
    // The canvas is 750 units wide, so at 540 pixels one pixel is worth about 0.139 on the axis,
    // and 54 pixels give 7.5.
    const float k = 750.0f / 540.0f * 0.1f;
    Input::BeginFrame({Pointer(InputEvent::PointerDown, 100, 100)});
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "a press is not a movement";
    // Two moves in one frame count as their net result: from (100, 100) to (154, 127) is 54 across
    // and 27 up, and the dip to y 90 leaves no trace.
    Input::BeginFrame({Pointer(InputEvent::PointerMove, 120, 90), Pointer(InputEvent::PointerMove, 154, 127)});
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 54 * k, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 27 * k, 1e-5f) << "y is up";
    Input::BeginFrame({});
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
    Input::BeginFrame({Pointer(InputEvent::PointerMove, 100, 127)});
    EXPECT_NEAR(Input::GetAxis("Mouse X"), -54 * k, 1e-5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "unknown axes read 0";

    // The same movement across a wider window is the same aim.
    Input::SetScreenWidth(1080);
    // At 1080 pixels each pixel is worth half as much, so 108 pixels, from 100 to 208, give the
    // same 7.5 as 54 did before.
    Input::BeginFrame({Pointer(InputEvent::PointerMove, 208, 127)});
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 54 * k, 1e-5f);
}

TEST_F(InputFrames, APressElsewhereDoesNotCountAsMovement) {
    Input::BeginFrame({Pointer(InputEvent::PointerDown, 10, 10), Pointer(InputEvent::PointerUp, 10, 10)});
    // The pointer was last at (10, 10), so counting this jump as movement would swing the aim by
    // 290 pixels across. A press sets a new starting point instead.
    Input::BeginFrame({Pointer(InputEvent::PointerDown, 300, 400)});
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
}

TEST_F(InputFrames, KeyDownOnlyOnTheFirstFrame) {
    Input::BeginFrame({KeyEvent(InputEvent::Key, "F2")});
    EXPECT_TRUE(Input::GetKeyDown("F2"));
    EXPECT_TRUE(Input::GetKey("F2"));
    EXPECT_FALSE(Input::GetKeyDown("A"));
    // A second Key event without a KeyUp between them is not a new press: the key stays held and
    // the down flag stays off.
    Input::BeginFrame({KeyEvent(InputEvent::Key, "F2")}); // the system's key repeat
    EXPECT_FALSE(Input::GetKeyDown("F2"));
    EXPECT_TRUE(Input::GetKey("F2"));
    // Holding needs no repeated events; the key counts as held until its KeyUp arrives.
    Input::BeginFrame({});
    EXPECT_TRUE(Input::GetKey("F2"));
    Input::BeginFrame({KeyEvent(InputEvent::KeyUp, "F2")});
    EXPECT_FALSE(Input::GetKey("F2"));
    EXPECT_TRUE(Input::GetKeyUp("F2"));
    Input::BeginFrame({});
    EXPECT_FALSE(Input::GetKeyUp("F2"));
    Input::BeginFrame({KeyEvent(InputEvent::Key, "F2")});
    EXPECT_TRUE(Input::GetKeyDown("F2")) << "a new press after the release";
}

} // namespace

TEST_F(InputFrames, SpaceHoldsTheBowAndAimKeysMoveItOnlyWhileHeld) {
    using K = InputEvent::Kind;
    // Puts the pointer at a known place, so the end of the test can show that the keys never moved
    // it.
    Input::BeginFrame({Pointer(K::PointerMove, 270, 480)});
    Input::BeginFrame({KeyEvent(K::Key, "Up")});
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0) << "an aim key without the bow drawn aims nothing";
    const long long before = Input::PressCount();
    // Up is released in the same frame that Space goes down, so the cases below start with no aim
    // key held.
    Input::BeginFrame({KeyEvent(K::KeyUp, "Up"), KeyEvent(K::Key, "Space")});
    EXPECT_EQ(Now(), (PointerState{true, true, false}));
    EXPECT_TRUE(Input::PressFromKeys());
    // The counter is compared with its earlier value, so the test doesn't depend on where it
    // started.
    EXPECT_EQ(Input::PressCount(), before + 1);
    struct Case {
        const char* key;
        float x, y;
    };
    // Space stays held through all eight cases, and each key is released before the next, so a
    // reading can come from one key only. Arrows and letters must give the same full step.
    for (const Case& c : {Case{"Up", 0, 1}, Case{"W", 0, 1}, Case{"Down", 0, -1}, Case{"S", 0, -1}, Case{"Left", -1, 0},
                          Case{"A", -1, 0}, Case{"Right", 1, 0}, Case{"D", 1, 0}}) {
        Input::BeginFrame({KeyEvent(K::Key, c.key)});
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), c.x * Input::kKeyAimPerFrame) << c.key;
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), c.y * Input::kKeyAimPerFrame) << c.key;
        // An aim key must not look like a new press or a release of the bow.
        EXPECT_EQ(Now(), (PointerState{false, true, false}));
        Input::BeginFrame({KeyEvent(K::KeyUp, c.key)});
        EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
    }
    Input::BeginFrame({KeyEvent(K::KeyUp, "Space")});
    EXPECT_EQ(Now(), (PointerState{false, false, true}));
    EXPECT_TRUE(Input::PressFromKeys()) << "the release is the key's too";
    EXPECT_EQ(Input::mousePosition(), Vec2(270, 480)) << "the key holds the pointer where it is";
    // A mouse press counts as a press of its own and is no key press.
    Input::BeginFrame({Pointer(K::PointerDown, 10, 10)});
    EXPECT_FALSE(Input::PressFromKeys());
    // One press for Space and one for the mouse; the aim keys in between added none.
    EXPECT_EQ(Input::PressCount(), before + 2);
}
