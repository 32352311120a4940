// Interface quads batched by texture still paint in the caller's order wherever they overlap.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/Bitmap.h"

using namespace qv;

namespace {

class UiOrder : public qvtest::RenderFixture {
protected:
    static TextureHandle Plain(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Bitmap img;
        img.width = img.height = 2;
        for (int i = 0; i < 4; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
        return renderer_->CreateTexture(img, false);
    }
};

} // namespace

TEST_F(UiOrder, AQuadOverAnotherTextureStaysOverItWhateverItsTextureWasDrawnBefore) {
    const TextureHandle red = Plain(255, 0, 0), blue = Plain(0, 0, 255);
    // Each row: the textures of quads drawn left to right, each overlapping the one before by
    // half; the pixel in each overlap must show the later quad.
    const std::vector<std::vector<TextureHandle>> rows = {
        {red, blue, red},
        {blue, red, blue, red},
        {red, red, blue, blue, red},
    };
    FrameDesc f = Frame();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const glm::vec2 at(10.0f + 30.0f * float(i), 20.0f + 60.0f * float(r));
            f.ui.push_back(UIQuad::Rect(at, at + glm::vec2(60, 40), glm::vec4(1.0f), rows[r][i]));
        }
    // Far from the others, a red quad may join the first red batch.
    f.ui.push_back(UIQuad::Rect({200, 400}, {240, 440}, glm::vec4(1.0f), red));
    renderer_->Render(f);
    const Bitmap img = renderer_->ReadPixels();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t i = 1; i < rows[r].size(); ++i) {
            const glm::ivec4 px = At(img, 10 + 30 * int(i) + 15, 20 + 60 * int(r) + 20);
            const bool redOnTop = rows[r][i] == red;
            EXPECT_EQ(px, redOnTop ? glm::ivec4(255, 0, 0, 255) : glm::ivec4(0, 0, 255, 255))
                << "row " << r << " quad " << i;
        }
    EXPECT_EQ(At(img, 220, 420), glm::ivec4(255, 0, 0, 255));
    renderer_->DestroyTexture(red);
    renderer_->DestroyTexture(blue);
}
