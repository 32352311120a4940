/*
 * Checks how raw SDL events become the game's platform events. Each test pushes made-up events
 * onto SDL's queue with the helpers, then polls the window once and compares what comes out. One
 * off-screen window serves the whole suite, and its tests are skipped when it can't be created.
 * Because the queue is shared too, SetUp empties it before each test.
 */
#include "render/Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

class WindowEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qv::WindowOptions o;
        o.offscreen = true;
        o.width = 200;
        o.height = 400;
        window_ = qv::Window::Create(o, &error_);
    }
    static void TearDownTestSuite() { window_.reset(); }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no off-screen window here: " << error_;
        // Creating the window or an earlier test can leave events queued, which would upset the
        // exact counts the tests expect.
        std::vector<qv::PlatformEvent> drain;
        window_->PollEvents(drain);
    }
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button events have to fill in their own members.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y running down,
    // unlike the pixels of the mouse.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void KeyPress(SDL_Keycode sym, bool down = true, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static std::vector<qv::PlatformEvent> Poll() {
        std::vector<qv::PlatformEvent> out;
        window_->PollEvents(out);
        return out;
    }
    static inline std::unique_ptr<qv::Window> window_;
    static inline std::string error_;
};

TEST_F(WindowEvents, MouseDrivesThePointerInBottomUpPixels) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 15, 30);
    Mouse(SDL_MOUSEBUTTONUP, 15, 30);
    const auto ev = Poll();
    ASSERT_EQ(ev.size(), 3u);
    // The height is read from the window since the drawable may differ from the 400 asked for.
    const float h = float(window_->DrawableHeight());
    EXPECT_EQ(ev[0].kind, qv::PlatformEvent::PointerDown);
    EXPECT_FLOAT_EQ(ev[0].x, 10);
    EXPECT_FLOAT_EQ(ev[0].y, h - 20);
    EXPECT_EQ(ev[1].kind, qv::PlatformEvent::PointerMove);
    // The deltas are measured from the press: x goes from 10 to 15, y from h - 20 to h - 30.
    EXPECT_FLOAT_EQ(ev[1].dx, 5);
    EXPECT_FLOAT_EQ(ev[1].dy, -10); // down the screen is negative y
    EXPECT_EQ(ev[2].kind, qv::PlatformEvent::PointerUp);
}

TEST_F(WindowEvents, FirstFingerIsThePrimaryPointerAndMouseWaits) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f); // a second finger is not the pointer
    Mouse(SDL_MOUSEBUTTONDOWN, 3, 3);      // nor is the mouse while a finger is down
    Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f);
    Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    const auto ev = Poll();
    // Six events go in and only the three of finger 1 come out.
    ASSERT_EQ(ev.size(), 3u);
    const float w = float(window_->DrawableWidth()), h = float(window_->DrawableHeight());
    EXPECT_EQ(ev[0].kind, qv::PlatformEvent::PointerDown);
    EXPECT_FLOAT_EQ(ev[0].x, 0.5f * w);
    // A quarter of the way down is three quarters of the way up. Moving on to the half then gives
    // a delta of minus a quarter of the height.
    EXPECT_FLOAT_EQ(ev[0].y, 0.75f * h);
    EXPECT_EQ(ev[1].kind, qv::PlatformEvent::PointerMove);
    EXPECT_FLOAT_EQ(ev[1].dy, -0.25f * h);
    EXPECT_EQ(ev[2].kind, qv::PlatformEvent::PointerUp);
}

TEST_F(WindowEvents, KeysCarryTheirNamesOncePerPress) {
    KeyPress(SDLK_F2);
    KeyPress(SDLK_F2, true, true); // auto-repeat
    KeyPress(SDLK_a);
    KeyPress(SDLK_a, false);
    KeyPress(SDLK_F11); // taken by the window itself
    KeyPress(SDLK_SPACE);
    KeyPress(SDLK_ESCAPE);
    const auto ev = Poll();
    std::vector<std::string> keys;
    // Releases are marked so one list checks names, order and direction together; the repeated F2
    // and the F11 must leave no entry.
    for (const auto& e : ev) keys.push_back((e.kind == qv::PlatformEvent::KeyUp ? "up " : "") + e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"F2", "A", "up A", "Space", "Escape"}));
}

TEST_F(WindowEvents, QuitIsReported) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    const auto ev = Poll();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, qv::PlatformEvent::Quit);
}

} // namespace
