#pragma once
// The game window and its OpenGL 3.3 core context, and the OS event pump translated into plain
// events. Mouse and touch both drive one primary pointer. F11 and Alt+Enter toggle fullscreen here.
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct PlatformEvent {
    enum Kind {
        PointerDown,
        PointerUp,
        PointerMove,
        Key,
        KeyUp,
        Quit,
        Resized,
        FocusLost,
        Minimised,
        Restored
    } kind = Quit;
    float x = 0, y = 0;   // pointer: drawable pixels, origin bottom-left, y up; Resized: new drawable size
    float dx = 0, dy = 0; // PointerMove: movement since the previous event, same units
    std::string key;      // Key/KeyUp: "F2", "A", "Escape", "Space", "Return", "Left", ...
};

struct WindowOptions {
    std::string title = "Quelvar";
    int width = 540, height = 960; // window size in screen points (portrait by default)
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool highDpi = true;
    // No visible window: uses SDL's offscreen driver (EGL, software GL) unless SDL_VIDEODRIVER names
    // another; draws into the window's default framebuffer all the same, so read-backs work.
    bool offscreen = false;
};

class Window {
public:
    // nullptr and `error` set when no window or no OpenGL 3.3 core context can be had.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int Width() const; // screen points
    int Height() const;
    int DrawableWidth() const; // pixels (differs from points on high-DPI screens)
    int DrawableHeight() const;
    bool Fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    void SetVsync(bool on);
    // Where the window is on the desktop and its size, in screen points.
    void Place(int& x, int& y, int& w, int& h) const;
    void SetPlace(int x, int y, int w, int h); // kept on a display: a place off every display is ignored
    void Resize(int w, int h);                 // centred on its display
    // The largest 9:16 window within about 90 % of the usable height of the main display (the
    // desktop less its panels); false when the display cannot tell.
    static bool DesktopFit(int& w, int& h);
    void SetTitle(const std::string& title);
    bool Offscreen() const { return offscreen_; }
    std::string GlDescription() const; // "4.5 (Core Profile) Mesa ... | llvmpipe ..."

    // Appends the events that arrived since the last call (key repeats are dropped).
    void PollEvents(std::vector<PlatformEvent>& out);
    void MakeCurrent();
    void Swap();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool fullscreen_ = false;
    bool offscreen_ = false;
};

} // namespace qv
