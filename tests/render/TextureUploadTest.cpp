// Mipmapped textures carry their whole chain: drawn far smaller than they are, fine detail
// averages out instead of flickering or going black (an incomplete chain samples as black).
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/Bitmap.h"

using namespace qv;

namespace {

Bitmap Checkerboard(int w, int h) {
    Bitmap b;
    b.width = w;
    b.height = h;
    b.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.Pixel(x, y);
            p[0] = p[1] = p[2] = (x + y) % 2 ? 255 : 0;
            p[3] = 255;
        }
    return b;
}

class TextureUpload : public qvtest::RenderFixture {};

} // namespace

TEST_F(TextureUpload, AMipmappedTextureDrawnSmallShowsItsAverage) {
    struct Case {
        int w, h;
    } cases[] = {{64, 64}, {48, 20}, {33, 7}};
    for (const Case& c : cases) {
        const TextureHandle tex = renderer_->CreateTexture(Checkerboard(c.w, c.h), true);
        ASSERT_TRUE(tex);
        FrameDesc f = Frame();
        f.clearColor = {1, 0, 0, 1};
        f.ui.push_back(UIQuad::Rect({100, 100}, {104, 104}, glm::vec4(1.0f), tex));
        renderer_->Render(f);
        const glm::ivec4 px = At(renderer_->ReadPixels(), 102, 102);
        EXPECT_NEAR(px.x, 128, 40) << c.w << "x" << c.h;
        EXPECT_NEAR(px.y, 128, 40) << c.w << "x" << c.h;
        EXPECT_EQ(px.y, px.z) << c.w << "x" << c.h;
        renderer_->DestroyTexture(tex);
    }
}
