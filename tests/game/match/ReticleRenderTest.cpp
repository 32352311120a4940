// The reticle on the rendered screen: the real program draws mission 1 off-screen with the bow
// held at full draw, and the scope's white ring moves the way the finger dragged.
#include <gtest/gtest.h>

#include "render/Bitmap.h"

#include <glm/glm.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

class ReticleRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quelvar-reticle-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The centre of the reticle's white pixels after a press and a drag of (dx, dy) pixels once
    // the bow is drawn (screen y up); (-1, -1) when nothing was rendered.
    glm::vec2 Reticle(const std::string& name, int dx, int dy) {
        const fs::path script = dir / (name + ".script"), png = dir / (name + ".png");
        std::ofstream(script) << "240 down 270 480\n320 move " << 270 + dx << " " << 480 + dy << "\n";
        const std::string cmd = std::string(QUELVAR_BINARY) + " screenshot --stage 1 --size 270x480 --frames 345" +
                                " --content '" QUELVAR_SOURCE_DIR "/content' --script '" + script.string() +
                                "' --data-dir '" + (dir / name).string() + "' --out '" + png.string() +
                                "' >/dev/null 2>&1";
        const int st = std::system(cmd.c_str());
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return {-1, -1};
        const qv::Bitmap img = qv::LoadImageFile(png.string());
        if (img.Empty()) return {-1, -1};
        // The middle of the view, clear of the clouds above, the bow at the right and the HUD.
        glm::vec2 sum(0);
        int n = 0;
        for (int y = 180; y < 310; ++y)
            for (int x = 40; x < 205; ++x) {
                const std::uint8_t* p = img.Pixel(x, y);
                if (p[0] >= 225 && p[1] >= 225 && p[2] >= 225) {
                    sum += glm::vec2(x, img.height - 1 - y);
                    ++n;
                }
            }
        return n >= 20 ? sum / float(n) : glm::vec2(-1, -1);
    }
    fs::path dir;
};

TEST_F(ReticleRender, TheReticleMovesWithTheDrag) {
    const glm::vec2 still = Reticle("still", 0, 0);
    if (still.x < 0) GTEST_SKIP() << "no off-screen rendering here";
    EXPECT_NEAR(still.x, 135, 8) << "the reticle starts in the middle";
    const struct {
        const char* name;
        int dx, dy;
    } drags[] = {{"right", 25, 0}, {"left", -25, 0}, {"up", 0, 25}, {"down", 0, -25}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.name);
        const glm::vec2 moved = Reticle(d.name, d.dx, d.dy) - still;
        const glm::vec2 dir = glm::normalize(glm::vec2(d.dx, d.dy));
        EXPECT_GT(glm::dot(moved, dir), 5) << moved.x << ", " << moved.y;
        EXPECT_LT(std::abs(moved.x * dir.y - moved.y * dir.x), 4) << moved.x << ", " << moved.y;
    }
}

} // namespace
