// Programs built ahead of the frames that need them, and what happens when one cannot be built.
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

#include "RenderFixture.h"
#include "core/Log.h"
#include "render/Bitmap.h"
#include "render/RenderDeviceImpl.h"

namespace {

using qv::PrimitiveDesc;
using qv::RenderQuality;

// The tests that count or refuse program variants create devices of their own, because programs
// already built on the fixture's renderer would hide what they measure. The sprite test draws with
// the fixture's renderer_.
class CompileAhead : public qvtest::RenderFixture {
protected:
    void TearDown() override {
        if (renderer_) renderer_->SetQuality(renderer_->DefaultQuality());
    }

    // A stage's frame in miniature: lit, unlit, textured and skinned meshes, opaque and blended,
    // particles and a line, drawn into the window and into a render target.
    static qv::FrameDesc StageFrame(qv::RenderDevice& r, qv::RenderTargetHandle target) {
        // Meshes and textures are made on the device passed in, so their handles belong to that
        // device. A frame built for one device must not be rendered by another, which is why the
        // test below builds one for each.
        auto item = [&](const char* shading, glm::vec3 at, float alpha) {
            qv::DrawItem it;
            it.mesh = r.Primitive(PrimitiveDesc::Box());
            it.world = glm::translate(glm::mat4(1.0f), at);
            it.color = {0.8f, 0.3f, 0.2f, alpha};
            it.shading = shading;
            return it;
        };
        qv::CameraPass cam = Camera();
        cam.items.push_back(item(qv::kShadingLitDiffuse, {0, 0, 3}, 1));
        cam.items.push_back(item(qv::kShadingLitDiffuse, {1, 0, 3}, 0.5f));
        cam.items.push_back(item(qv::kShadingUnlit, {-1, 0, 3}, 1));
        cam.items.push_back(item(qv::kShadingUnlit, {-1, 1, 3}, 0.5f));
        cam.items.push_back(item(qv::kShadingParticleAlphaBlend, {0, 2, 3}, 1));
        qv::Bitmap grey;
        grey.width = grey.height = 8;
        grey.rgba.assign(8 * 8 * 4, 200);
        qv::DrawItem textured = item(qv::kShadingLitDiffuse, {1, 1, 3}, 1);
        textured.texture = r.CreateTexture(grey, true);
        textured.surfaceTexture = true;
        cam.items.push_back(textured);
        qv::MeshData box = qv::BuildPrimitive(PrimitiveDesc::Box());
        // Joints and weights need one entry per vertex. Full weight on joint 0, whose matrix is
        // the identity, leaves the box in shape while still sending it down the skinned path.
        box.joints.assign(box.positions.size(), {0, 0, 0, 0});
        box.weights.assign(box.positions.size(), {1, 0, 0, 0});
        for (const char* shading : {qv::kShadingLitDiffuse, qv::kShadingUnlit}) {
            qv::DrawItem skinned = item(shading, {0, -1, 3}, 1);
            skinned.mesh = r.CreateMesh(box, "skinned box");
            skinned.joints = std::make_shared<std::vector<glm::mat4>>(1, glm::mat4(1.0f));
            cam.items.push_back(skinned);
        }
        qv::Polyline line;
        line.points = {{-1, 0, 2}, {1, 0, 2}};
        cam.lines.push_back(line);
        qv::Billboard spark;
        spark.position = {0, 0.5f, 2};
        cam.billboards.push_back(spark);
        qv::FrameDesc f = Frame();
        // The copy is taken after the last item, line and billboard, so both passes hold the same
        // content. Anything added to cam below this line would be missing from the render target's
        // pass.
        qv::CameraPass into = cam;
        into.target = target;
        into.depth = -1;
        f.cameras.push_back(into);
        f.cameras.push_back(cam);
        f.ui.push_back(qv::UIQuad::Rect({10, 10}, {40, 40}, glm::vec4(1.0f)));
        return f;
    }
};

TEST_F(CompileAhead, AfterItNoFrameOfAStageBuildsAProgramAtAnyQuality) {
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
        SCOPED_TRACE(int(q));
        // A device of its own: nothing drawn before, so every variant is still to be built.
        auto fresh = qv::RenderDevice::Create();
        ASSERT_TRUE(fresh);
        fresh->SetQuality(q);
        const qv::RenderTargetHandle target = fresh->CreateRenderTarget(64, 64);
        const qv::FrameDesc frame = StageFrame(*fresh, target);

        // The control: the same content on a device that built nothing ahead has to build programs
        // while drawing. Without it, the zero expected below could simply mean that the frame
        // needs none.
        auto cold = qv::RenderDevice::Create();
        cold->SetQuality(q);
        cold->Render(StageFrame(*cold, cold->CreateRenderTarget(64, 64)));
        EXPECT_GT(cold->Stats().programsBuilt, 0) << "the frame needs variants";

        // Each call does one step and returns true until the work is done. The limit turns a loop
        // that would never end into a failure.
        int steps = 0;
        while (fresh->CompileAhead()) ASSERT_LT(++steps, 1000) << "building ahead never ends";
        EXPECT_FALSE(fresh->CompileAhead()) << "nothing is left once it said so";
        for (int n = 0; n < 2; ++n) { // the second frame keeps the shadow map the first drew
            fresh->Render(frame);
            EXPECT_EQ(fresh->Stats().programsBuilt, 0) << "frame " << n;
            // A frame that drew nothing would build nothing either, so the draw count is checked
            // too. Each of the two passes holds eight meshes, a line and a billboard.
            EXPECT_GT(fresh->Stats().drawCalls, 10) << "frame " << n;
        }
        // Another quality has its own variants: they are built ahead again.
        fresh->SetQuality(q == RenderQuality::High ? RenderQuality::Low : RenderQuality::High);
        // Low and Medium switch to High, and High switches to Low, so each round ends on a quality
        // it has not prepared.
        EXPECT_TRUE(fresh->CompileAhead());
    }
}

TEST_F(CompileAhead, AVariantThatDoesNotBuildDrawsWithTheBuiltInOneAndSaysSoOnce) {
    auto r = qv::RenderDevice::Create();
    ASSERT_TRUE(r);
    r->SetQuality(RenderQuality::Medium);
    // This key has to be the one the box below asks for. If the key's layout or the preset's
    // choices change, the refusal no longer hits and the message count at the end drops to 0.
    const int unlit = qv::VariantKey(false, 1, 1, 1); // at Medium with the sun's shadow
    // Set before the first Render, while this device has not yet built the variant.
    r->FailMeshVariantsForTesting([&](int key) { return key == unlit; });
    qv::LogCapture log;
    qv::CameraPass cam = Camera();
    qv::DrawItem box;
    box.mesh = r->Primitive(PrimitiveDesc::Box({2, 2, 2}));
    box.world = glm::translate(glm::mat4(1.0f), {0, 1, 0});
    box.color = {0.9f, 0.1f, 0.1f, 1};
    box.shading = qv::kShadingUnlit;
    cam.items.push_back(box);
    qv::FrameDesc f = Frame();
    f.cameras.push_back(cam);
    // Two frames, because a failure that was not remembered would be reported again in the second
    // one.
    for (int n = 0; n < 2; ++n) {
        r->Render(f);
        const glm::ivec4 px = At(r->ReadPixels(), kW / 2, kH / 2);
        EXPECT_FALSE(IsSky(px)) << "the box is drawn all the same";
        EXPECT_GT(px.x, 2 * px.y) << "in its own colour";
    }
    int said = 0;
    // Comparing find with 0 counts only messages that begin with this text, so the variant's
    // number and the failing stage must both be right.
    for (const std::string& m : log.messages)
        said += m.find("renderer: mesh program variant " + std::to_string(unlit) + ": vertex shader") == 0;
    EXPECT_EQ(said, 1) << "one message, naming the variant and the stage that failed";
}

TEST_F(CompileAhead, InterfaceSpritesOfAnySizeShowEveryTexelInPlace) {
    // Each texel of a sprite drawn large: its colour says its column and row, so a sprite stretched
    // over padding, shifted or flipped shows the wrong colour somewhere.
    const std::string dir = "/tmp/quelvar-ahead-" + std::to_string(getpid());
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // files.
    std::filesystem::create_directories(dir);
    // 3 and 5 are not powers of two, nor is the 6 of the last size, so padding up to one would
    // show. 4 x 4 is the case that needs none.
    const struct { int w, h; } sizes[] = {{3, 5}, {4, 4}, {6, 2}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        qv::Bitmap img;
        img.width = s.w;
        img.height = s.h;
        img.rgba.resize(std::size_t(s.w) * std::size_t(s.h) * 4);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                std::uint8_t* p = img.Pixel(x, y);
                // Steps of 40 stand far above the tolerance of 3 used below. The sixth column
                // reaches 240; a seventh would give 280 and wrap round in the byte.
                p[0] = std::uint8_t(40 + 40 * x);
                p[1] = std::uint8_t(40 + 40 * y);
                p[2] = 0;
                p[3] = 255;
            }
        const std::string path = dir + "/sprite" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
        ASSERT_TRUE(qv::WritePng(path, img));
        const qv::TextureHandle tex = renderer_->LoadTexture(path, false);
        ASSERT_TRUE(tex);
        EXPECT_EQ(renderer_->TextureSize(tex), glm::ivec2(s.w, s.h));
        const int cell = 20, x0 = 10, y0 = 10; // the quad's lower left corner (the interface's y runs up)
        qv::FrameDesc f = Frame();
        f.ui.push_back(qv::UIQuad::Rect({float(x0), float(y0)}, {float(x0 + s.w * cell), float(y0 + s.h * cell)},
                                        glm::vec4(1.0f), tex));
        renderer_->Render(f);
        const qv::Bitmap shot = renderer_->ReadPixels();
        // Each texel is read at pixel 10 of its 20, close to its middle, so blending with
        // neighbours hardly counts. In the 3 x 5 sprite, image row 0 is read at screen y 10 + 4 *
        // 20 + 10 = 100 and row 4 at y 20.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // Image row y counts from the top; the screen's from the bottom.
                const glm::ivec4 px = At(shot, x0 + x * cell + cell / 2, y0 + (s.h - 1 - y) * cell + cell / 2);
                EXPECT_NEAR(px.x, 40 + 40 * x, 3) << "texel " << x << ", " << y;
                EXPECT_NEAR(px.y, 40 + 40 * y, 3) << "texel " << x << ", " << y;
            }
        // The texture goes only after the frame that uses it has been drawn and read back.
        renderer_->DestroyTexture(tex);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
