/*
 * Keeps no state of its own: the query, the capture and the installer all go through one reference
 * into whichever engine is current.
 */
#include "render/ScreenCapture.h"

#include "context/Engine.h"
#include "core/Log.h"

namespace qv {
namespace {
std::function<bool(const std::string&)>& Capturer() { return Engine::Current().captureScreen; }
} // namespace

bool HasScreen() { return bool(Capturer()); }

bool CaptureScreen(const std::string& path) {
    // Calling an empty std::function throws std::bad_function_call, so a headless run must return
    // here.
    if (!Capturer()) {
        LogWarning("no screen to capture for " + path + " (headless run)");
        return false;
    }
    return Capturer()(path);
}

void SetScreenCapturer(std::function<bool(const std::string&)> capturer) { Capturer() = std::move(capturer); }

} // namespace qv
