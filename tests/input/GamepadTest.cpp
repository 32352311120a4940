// A game controller's controls as the keys the game reads, alone and through SDL's virtual
// controller plugged into a window, pressed and pulled out.
#include "input/Gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "render/Window.h"

using namespace qv;

namespace {
std::string Keys(const std::vector<InputEvent>& ev) {
    std::string s;
    for (const InputEvent& e : ev) s += (e.kind == InputEvent::Key ? "+" : "-") + e.key + " ";
    return s;
}
template <class E>
std::string Keys(const std::vector<E>& ev, int) {
    std::string s;
    for (const E& e : ev)
        if (e.kind == E::Key || e.kind == E::KeyUp) s += (e.kind == E::Key ? "+" : "-") + e.key + " ";
    return s;
}
} // namespace

TEST(Gamepad, ControlsBecomeTheKeyboardPlayersKeys) {
    Gamepad pad;
    struct Step {
        bool axis;
        const char* control;
        float value;
        const char* keys;
    };
    const Step steps[] = {
        {false, "a", 1, "+Space +Return "},
        {true, "righttrigger", 0.9f, ""}, // Space is already held by A
        {false, "a", 0, "-Return "},      // ... and still held by the trigger
        {true, "righttrigger", 0.2f, "-Space "},
        {true, "leftx", -0.8f, "+Left "},
        {true, "leftx", 0.9f, "-Left +Right "},
        {true, "lefty", -0.2f, ""}, // inside the dead zone
        {true, "lefty", -0.6f, "+Up "},
        {false, "dpup", 1, ""}, // the stick holds Up already
        {false, "b", 1, "+Escape "},
        {false, "b", 0, "-Escape "},
        {false, "start", 1, "+Escape "},
    };
    for (const Step& s : steps) {
        std::vector<InputEvent> out;
        if (s.axis) pad.Axis(s.control, s.value, out);
        else pad.Button(s.control, s.value > 0, out);
        EXPECT_EQ(Keys(out), s.keys) << s.control << " " << s.value;
    }
    std::vector<InputEvent> out;
    pad.Reset(out); // unplugged: every key it held goes up
    EXPECT_EQ(Keys(out), "-Escape -Up -Right ");
}

TEST(Gamepad, AVirtualControllerIsPluggedPressedAndPulledOut) {
    WindowOptions wo;
    wo.offscreen = true;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(wo, &error);
    if (!window) GTEST_SKIP() << "no off-screen window: " << error;
    // The off-screen window never has the focus that SDL otherwise asks of controller events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_TRUE(stick) << SDL_GetError();
    std::vector<PlatformEvent> ev;
    window->PollEvents(ev); // plugged in: the window opens it as a controller
    ev.clear();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    window->PollEvents(ev);
    EXPECT_EQ(Keys(ev, 0), "+Left +Space +Return ");
    ev.clear();
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    window->PollEvents(ev);
    EXPECT_EQ(Keys(ev, 0), "-Left -Space -Return ") << "pulled out with A held, nothing stays held";
}
