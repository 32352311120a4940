#pragma once
// An off-screen window and renderer shared by a test suite; tests skip when no GL can be had.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "render/CameraMath.h"
#include "render/RenderDevice.h"
#include "render/Window.h"

namespace qvtest {

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kW = 270, kH = 480;

    static std::unique_ptr<qv::Window> OffscreenWindow(int w, int h, std::string* error = nullptr) {
        qv::WindowOptions o;
        o.offscreen = true;
        o.width = w;
        o.height = h;
        return qv::Window::Create(o, error);
    }
    static void SetUpTestSuite() {
        window_ = OffscreenWindow(kW, kH, &error_);
        if (window_) renderer_ = qv::RenderDevice::Create(&error_);
        if (!renderer_) window_.reset();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no off-screen OpenGL 3.3 here (SDL_VIDEODRIVER=offscreen): " << error_;
        ASSERT_EQ(window_->DrawableWidth(), kW);
        ASSERT_EQ(window_->DrawableHeight(), kH);
    }

    // A camera pass looking from `pos` along +Z with the shot camera's lens.
    static qv::CameraPass Camera(glm::vec3 pos = {0, 1, -5}, float depth = 0) {
        qv::CameraPass p;
        qv::CameraParams cp;
        cp.farClip = 6000;
        p.depth = depth;
        p.view = qv::ViewMatrix(pos, glm::quat(1, 0, 0, 0));
        p.proj = qv::ProjectionMatrix(cp, kW, kH);
        p.sky.top = p.sky.bottom = {0.2f, 0.4f, 0.9f, 1}; // flat sky: easy to recognise
        return p;
    }
    static qv::DrawItem Item(const qv::PrimitiveDesc& shape, glm::vec3 at, glm::vec4 color, int layer = 0) {
        qv::DrawItem it;
        it.mesh = renderer_->Primitive(shape);
        it.world = glm::translate(glm::mat4(1.0f), at);
        it.color = color;
        it.layer = layer;
        return it;
    }
    static qv::FrameDesc Frame() {
        qv::FrameDesc f;
        f.width = kW;
        f.height = kH;
        return f;
    }
    // Pixel at (x, y) in the screen convention (origin bottom-left).
    static glm::ivec4 At(const qv::Bitmap& img, int x, int y) {
        const std::uint8_t* p = img.Pixel(x, img.height - 1 - y);
        return {p[0], p[1], p[2], p[3]};
    }
    static bool IsSky(glm::ivec4 px) {
        return std::abs(px.x - 51) < 4 && std::abs(px.y - 102) < 4 && std::abs(px.z - 230) < 4;
    }

    static inline std::unique_ptr<qv::Window> window_;
    static inline std::unique_ptr<qv::RenderDevice> renderer_;
    static inline std::string error_;
};

} // namespace qvtest
