/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's events into PlatformEvents.
 * Create does all the fallible setup and hands out a Window only once the context works, so the
 * other methods use the window and context without checking them. PollEvents merges mouse and
 * first finger into one pointer and reports controller controls as keys; positions go out in
 * drawable pixels with y up, whatever units SDL used. The pointer state and the opened controllers
 * live in Impl and carry over from one poll to the next.
 */
#include "render/Window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include "core/Log.h"
#include "input/Gamepad.h"

namespace qv {

// Owns the SDL handles. Create fills it step by step, so the destructor has to cope with a missing
// context or window, and it deletes the context before the window it was made for.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The primary pointer: the mouse, or the first finger down until it lifts.
    bool pointerDown = false;
    // While set, mouse buttons and motion are ignored, and finger holds the id being followed;
    // otherwise finger means nothing.
    bool touchPrimary = false;
    SDL_FingerID finger = 0;
    // Last reported pointer position in drawable pixels, the starting point for the next move's dx
    // and dy.
    float lastX = 0, lastY = 0;
    // Game controllers, opened as they are plugged in; their controls arrive as keys.
    std::vector<SDL_GameController*> pads;
    // Shared by all opened controllers, so they act together as one source of keys.
    Gamepad pad;

    ~Impl() {
        for (SDL_GameController* c : pads) SDL_GameControllerClose(c);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    // Window points (origin top-left) -> drawable pixels (origin bottom-left, y up).
    void ToPixels(float wx, float wy, float& px, float& py) const {
        // With a 400x300 window over an 800x600 drawable, the point (100, 50) becomes (200, 500).
        // The scale falls back to 1 if the window reports no size, which avoids a division by
        // zero.
        int w = 1, h = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        const float sx = w > 0 ? float(dw) / float(w) : 1.0f, sy = h > 0 ? float(dh) / float(h) : 1.0f;
        px = wx * sx;
        py = float(dh) - wy * sy;
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
Window::~Window() = default;

// Returns null on failure, with the reason logged and, if error is given, stored there. Handles
// made up to that point are released with impl.
std::unique_ptr<Window> Window::Create(const WindowOptions& o, std::string* error) {
    // Appends SDL's last error, so checks that fail without an SDL call failing must call
    // SDL_SetError first. The text is read before impl is destroyed, so cleanup cannot overwrite
    // it.
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        const std::string msg = what + ": " + SDL_GetError();
        if (error) *error = msg;
        LogError(msg);
        return nullptr;
    };
    auto impl = std::make_unique<Impl>();
    // Must come before the video system starts, as that is when the driver is picked. A driver
    // named in the environment takes precedence.
    if (o.offscreen && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touch is read as touch; letting SDL also fake mouse events from it would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The video system and the GL driver, once started, stay for the life of the process:
    // reloading the driver for every window is slow, and Mesa's drivers leak when unloaded.
    static bool videoUp = false;
    // The flag is set only after both steps succeed, so a later Create tries again after a
    // failure.
    if (!videoUp) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
        if (SDL_GL_LoadLibrary(nullptr) != 0) return fail("cannot load the OpenGL library");
        videoUp = true;
        // Controllers are welcome, not needed: without the subsystem the keyboard and mouse remain.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            LogInfo(std::string("no game controller support: ") + SDL_GetError());
    }
    // A visible window needs a real display: when none answers SDL falls back to drivers that draw
    // nowhere, and the game would run unseen until killed. Asking for them by name is fine.
    if (!o.offscreen && !SDL_getenv("SDL_VIDEODRIVER")) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
            SDL_SetError("only the '%s' video driver is available", driver.c_str());
            return fail("no display to open a window on");
        }
    }

    // SDL applies these attributes when it creates the window and context, so they have to be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    // Offscreen wins over fullscreen: a hidden window does not take over the desktop.
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each side falls back separately when it is zero or negative, so 800x0 opens as 800x960.
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    o.width > 0 ? o.width : 540, o.height > 0 ? o.height : 960, flags);
    if (!impl->window)
        return fail("cannot open a " + std::to_string(o.width) + "x" + std::to_string(o.height) + " window");
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) return fail("cannot create an OpenGL 3.3 core context");
    // epoxy reports ten times the major version plus the minor, so 3.1 reads as 31 and is refused.
    // The query needs a current context, which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() < 33) {
        SDL_SetError("OpenGL %d.%d found", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return fail("OpenGL 3.3 is needed");
    }
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    w->offscreen_ = o.offscreen;
    w->fullscreen_ = o.fullscreen && !o.offscreen;
    // Needs the context still current from above. Offscreen windows leave vsync off whatever the
    // options say.
    w->SetVsync(o.vsync && !o.offscreen);
    LogInfo("window " + std::to_string(w->DrawableWidth()) + "x" + std::to_string(w->DrawableHeight()) + " on " +
            SDL_GetCurrentVideoDriver() + ", GL " + w->GlDescription());
    return w;
}

// In window points, which can differ from the pixels of DrawableWidth and DrawableHeight on a
// high-DPI display; viewports need the latter.
int Window::Width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}
int Window::Height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}
int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}
int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

// Does nothing offscreen. fullscreen_ changes only once SDL has agreed, so after a failure it
// still tells the real state.
void Window::SetFullscreen(bool on) {
    if (offscreen_) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning(std::string("cannot switch fullscreen ") + (on ? "on" : "off") + ": " + SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

// The swap interval belongs to the current context, so call MakeCurrent first if another one may
// be current.
void Window::SetVsync(bool on) {
    // Adaptive sync first where the driver has it; plain vsync otherwise.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::Place(int& x, int& y, int& w, int& h) const {
    SDL_GetWindowPosition(impl_->window, &x, &y);
    SDL_GetWindowSize(impl_->window, &w, &h);
}

// Puts back what Place returned. The size is applied in any case, but the position only if a point
// 16 units in from the top-left corner falls on some display's usable area. A saved x of 1920 with
// only a 1920-wide screen at the origin left gives 1936, so the window stays where it is and can
// still be reached.
void Window::SetPlace(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_SetWindowSize(impl_->window, w, h);
    const SDL_Point corner{x + 16, y + 16};
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && SDL_PointInRect(&corner, &r)) {
            SDL_SetWindowPosition(impl_->window, x, y);
            return;
        }
    }
}

// Size goes first because centring works from the window's size at the time of the call.
void Window::Resize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_SetWindowSize(impl_->window, w, h);
    SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Finds the largest 9:16 portrait size within 90% of the first display's usable height and its
// full width. A 1920x1040 area gives a height of 936 and a width of 526; an 800x2000 one is bound
// by its width and gives 799x1422. If the bounds cannot be read, w and h are left as they were.
bool Window::DesktopFit(int& w, int& h) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.h <= 0) return false;
    h = std::min(r.h * 9 / 10, r.w * 16 / 9);
    w = h * 9 / 16;
    return w > 0 && h > 0;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

std::string Window::GlDescription() const {
    // glGetString returns null when no context is current, hence the fallback to a question mark.
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(v ? v : "?") + " | " + (r ? r : "?");
}

// GL calls go to whichever context is current, so with several windows this has to come before
// drawing to this one.
void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }
void Window::Swap() { SDL_GL_SwapWindow(impl_->window); }

// Drains SDL's queue and appends to out without clearing it, so the caller empties the list
// between polls.
void Window::PollEvents(std::vector<PlatformEvent>& out) {
    Impl& im = *impl_;
    // Only moves carry a delta, but every kind records its position: a press at (100, 200)
    // followed by a move to (110, 195) reports dx 10 and dy -5.
    auto pointer = [&](PlatformEvent::Kind kind, float x, float y) {
        PlatformEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        if (kind == PlatformEvent::PointerMove) {
            e.dx = x - im.lastX;
            e.dy = y - im.lastY;
        }
        im.lastX = x;
        im.lastY = y;
        out.push_back(std::move(e));
    };
    auto padKeys = [&](const std::vector<InputEvent>& keys) {
        for (const InputEvent& k : keys)
            out.push_back({k.kind == InputEvent::Key ? PlatformEvent::Key : PlatformEvent::KeyUp, 0, 0, 0, 0, k.key});
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: out.push_back({PlatformEvent::Quit, 0, 0, 0, 0, {}}); break;
        case SDL_WINDOWEVENT:
            // Sent for resizes by the user and by the program alike. The drawable size is asked
            // for afresh because the event itself carries window points.
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                out.push_back({PlatformEvent::Resized, float(DrawableWidth()), float(DrawableHeight()), 0, 0, {}});
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                out.push_back({PlatformEvent::FocusLost, 0, 0, 0, 0, {}});
            else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                out.push_back({PlatformEvent::Minimised, 0, 0, 0, 0, {}});
            else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                out.push_back({PlatformEvent::Restored, 0, 0, 0, 0, {}});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only the left button acts as the pointer, and not while a finger holds that role.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || im.touchPrimary) break;
            float x, y;
            im.ToPixels(float(ev.button.x), float(ev.button.y), x, y);
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            // Drops a press or release that would repeat the current state, so downs and ups
            // alternate.
            if (down == im.pointerDown) break;
            im.pointerDown = down;
            pointer(down ? PlatformEvent::PointerDown : PlatformEvent::PointerUp, x, y);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID || im.touchPrimary) break;
            float x, y;
            im.ToPixels(float(ev.motion.x), float(ev.motion.y), x, y);
            // Sent with the button up as well, so hovering is reported.
            pointer(PlatformEvent::PointerMove, x, y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touch coordinates are fractions of the window.
            const float x = ev.tfinger.x * float(DrawableWidth());
            // Touch y runs down from the top: 0.25 in a drawable 1000 high becomes 750.
            const float y = (1.0f - ev.tfinger.y) * float(DrawableHeight());
            if (ev.type == SDL_FINGERDOWN) {
                // This also turns a finger away while the mouse button is held.
                if (im.pointerDown) break; // a second finger while one is down is not the pointer
                im.pointerDown = im.touchPrimary = true;
                im.finger = ev.tfinger.fingerId;
                im.lastX = x;
                im.lastY = y;
                pointer(PlatformEvent::PointerDown, x, y);
            } else if (im.touchPrimary && ev.tfinger.fingerId == im.finger) {
                if (ev.type == SDL_FINGERMOTION) {
                    pointer(PlatformEvent::PointerMove, x, y);
                } else {
                    // Another finger still resting on the screen does not take over; only a new
                    // touch can become the pointer.
                    im.pointerDown = im.touchPrimary = false;
                    pointer(PlatformEvent::PointerUp, x, y);
                }
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, good only for opening; the removal event carries the
            // instance id instead, which is why that case compares ids.
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                im.pads.push_back(c);
                LogInfo(std::string("game controller: ") +
                        (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = im.pads.begin(); it != im.pads.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == ev.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    im.pads.erase(it);
                    // Events handed back by the reset go out as ordinary keys. The loop must then
                    // end, as erase has made the iterator invalid.
                    std::vector<InputEvent> let;
                    im.pad.Reset(let);
                    padKeys(let);
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(ev.cbutton.button));
            std::vector<InputEvent> keys;
            // A button SDL has no name for yields no keys, and the same goes for axes below.
            if (name) im.pad.Button(name, ev.type == SDL_CONTROLLERBUTTONDOWN, keys);
            padKeys(keys);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(ev.caxis.axis));
            std::vector<InputEvent> keys;
            // The axis runs from -32768 to 32767, so the lowest value would come out just under -1
            // without the clamp; 16384 gives about 0.5.
            if (name) im.pad.Axis(name, std::max(-1.0f, float(ev.caxis.value) / 32767.0f), keys);
            padKeys(keys);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding a key down gives a single Key event.
            if (ev.key.repeat) break;
            const std::string name = SDL_GetKeyName(ev.key.keysym.sym);
            if (name.empty()) break;
            // F11, or Return while Alt is held, is used up here and not passed on; acting on the
            // press alone keeps the release from switching straight back.
            if (name == "F11" || (name == "Return" && (ev.key.keysym.mod & KMOD_ALT))) {
                if (ev.type == SDL_KEYDOWN) ToggleFullscreen();
                break;
            }
            out.push_back({ev.type == SDL_KEYDOWN ? PlatformEvent::Key : PlatformEvent::KeyUp, 0, 0, 0, 0, name});
            break;
        }
        default: break;
        }
    }
}

} // namespace qv
