#include "render/ScreenCapture.h"

#include "core/Log.h"

namespace qv {
namespace {
std::function<bool(const std::string&)>& Capturer() {
    static std::function<bool(const std::string&)> f;
    return f;
}
} // namespace

bool CaptureScreen(const std::string& path) {
    if (!Capturer()) {
        LogWarning("no screen to capture for " + path + " (headless run)");
        return false;
    }
    return Capturer()(path);
}

void SetScreenCapturer(std::function<bool(const std::string&)> capturer) { Capturer() = std::move(capturer); }

} // namespace qv
