/*
 * Plays a run of frames without a visible window and writes the last picture to a file.
 * RunScreenshot creates the window, the device and then the host, and registers a capturer that
 * CaptureScreen uses at the end. The capturer and the render quality setting refer to locals of
 * this function, so both returns after they are set clear them first.
 */
#include "Screenshot.h"

#include <cstdlib>
#include <iostream>

#include "GameHost.h"
#include "core/Time.h"
#include "render/QualityChoice.h"
#include "render/RenderDevice.h"
#include "render/SceneRenderer.h"
#include "render/ScreenCapture.h"
#include "render/Window.h"

namespace qv::app {

int RunScreenshot(const Options& o) {
    if (o.out.empty()) {
        std::cerr << "quelvar: screenshot needs --out FILE.png\n";
        return 2;
    }
    ScriptParse script;
    std::string error;
    if (!PrepareRun(o, script, error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.offscreen = true; // SDL's offscreen driver unless SDL_VIDEODRIVER names another
    wo.highDpi = false;  // the picture is exactly --size pixels
    std::unique_ptr<Window> window = Window::Create(wo, &error);
    // Without a window the device stays null too, so one check covers both failures and error
    // holds the message.
    std::unique_ptr<RenderDevice> device = window ? RenderDevice::Create(&error) : nullptr;
    if (!device) {
        std::cerr << "quelvar: screenshot: no off-screen OpenGL 3.3: " << error << "\n";
        return 1;
    }
    const int w = window->DrawableWidth(), h = window->DrawableHeight();
    // The host gets the drawable size the window reports, so the game and the capture use the same
    // w and h.
    Options hostOptions = o;
    hostOptions.width = w;
    hostOptions.height = h;
    GameHost host(hostOptions);
    if (!host.Start(error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 1;
    }
    AttachRenderQuality(device.get());
    SceneRenderer scene(*device, o.font);
    // Drawing happens only in here; the frames played below just update the renderer.
    SetScreenCapturer([&](const std::string& path) {
        scene.Render(host.scene(), w, h);
        return device->Screenshot(path);
    });
    // Effects advance with the frames, so a burst started by the script is where it would be on screen.
    const bool ran = PlayFrames(
        host, script, o.script, o.frames, [&](long long) { scene.Update(host.scene(), Time::deltaTime()); }, error);
    if (!ran) {
        SetScreenCapturer(nullptr);
        AttachRenderQuality(nullptr);
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    const bool written = CaptureScreen(o.out);
    SetScreenCapturer(nullptr);
    AttachRenderQuality(nullptr);
    // Tested after the hooks are cleared, so a failed write leaves none of them set.
    if (!written) {
        std::cerr << "quelvar: cannot write screenshot " << o.out << "\n";
        return 1;
    }
    std::cout << "quelvar: wrote " << o.out << " (" << w << "x" << h << ") after " << o.frames << " frames\n";
    return 0;
}

} // namespace qv::app
