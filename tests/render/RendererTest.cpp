/*
 * Renders small frames off-screen and judges them by the pixels read back, the draw statistics and
 * the captured log. A typical test fills a FrameDesc with camera passes or UI quads, calls Render,
 * then reads the picture and samples a few points. The window and renderer belong to the suite and
 * are shared by its tests, so textures and targets made in a test are destroyed at its end.
 * Colours are chosen to stand apart from the fixture's flat blue sky.
 */
#include "render/RenderDevice.h"

#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "core/Log.h"
#include "render/Text.h"

namespace {

using qv::PrimitiveDesc;
using qvtest::RenderFixture;

// Supplies the suite's name only; the renderer under test is qv::RenderDevice, reached through the
// fixture's renderer_.
class RenderDevice : public RenderFixture {};

TEST_F(RenderDevice, LitBoxCoversTheCentreAndSkyFillsTheRest) {
    qv::FrameDesc f = Frame();
    qv::CameraPass cam = Camera();
    cam.items.push_back(Item(PrimitiveDesc::Box(), {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1}));
    f.cameras.push_back(cam);
    renderer_->Render(f);
    const qv::Bitmap img = renderer_->ReadPixels();
    ASSERT_EQ(img.width, kW);
    const glm::ivec4 centre = At(img, kW / 2, kH / 2);
    EXPECT_FALSE(IsSky(centre));
    // Compares channels instead of exact values, since lighting scales the box's colour.
    EXPECT_GT(centre.x, 2 * centre.y) << "the box's red should dominate, lit or not";
    EXPECT_GT(centre.x, 60);
    EXPECT_TRUE(IsSky(At(img, 5, 5)));
    EXPECT_TRUE(IsSky(At(img, kW - 5, kH - 5)));
    EXPECT_EQ(renderer_->Stats().cameraPasses, 1);
}

TEST_F(RenderDevice, BoxOnALayerOutsideTheCullingMaskIsNotDrawn) {
    // The red box on layer 5 stands in the middle of the view, so the centre pixel tells whether
    // it was dropped. The green one spans x from 0.7 to 1.7 and leaves that pixel free.
    std::vector<qv::DrawItem> scene = {Item(PrimitiveDesc::Box(), {0, 1, 0}, {1, 0, 0, 1}, 5),
                                       Item(PrimitiveDesc::Box(), {1.2f, 1, 0}, {0, 1, 0, 1}, 9)};
    qv::FrameDesc f = Frame();
    qv::CameraPass cam = Camera();
    cam.items = qv::CullByLayer(scene, 9729); // layers 0, 9, 10, 13
    f.cameras.push_back(cam);
    renderer_->Render(f);
    const qv::Bitmap img = renderer_->ReadPixels();
    EXPECT_TRUE(IsSky(At(img, kW / 2, kH / 2)));
    // The lens, position and rotation repeat those of Camera(); if they drift apart, the sampled
    // pixel misses the box.
    const glm::vec3 green = qv::WorldToScreenPoint(qv::CameraParams{.farClip = 6000}, {0, 1, -5}, glm::quat(1, 0, 0, 0),
                                                   {1.2f, 1, 0}, kW, kH);
    EXPECT_FALSE(IsSky(At(img, int(green.x), int(green.y))));
}

TEST_F(RenderDevice, CamerasDrawInDepthOrderAndLaterOnesClearOnlyDepth) {
    // Given in the wrong order: the far green box's camera has the greater depth, so it draws
    // last and, its depth cleared, covers the near red box; the sky of the first stays around it.
    qv::FrameDesc f = Frame();
    qv::CameraPass over = Camera({0, 1, -5}, 5);
    over.items.push_back(Item(PrimitiveDesc::Box({0.5f, 0.5f, 0.5f}), {0, 1, 20}, {0, 1, 0, 1}));
    qv::CameraPass under = Camera({0, 1, -5}, -1);
    under.items.push_back(Item(PrimitiveDesc::Box({3, 3, 3}), {0, 1, 0}, {1, 0, 0, 1}));
    under.sky.top = under.sky.bottom = {0.2f, 0.4f, 0.9f, 1};
    over.sky.top = over.sky.bottom = {1, 1, 0, 1}; // would show if the later camera cleared to sky
    f.cameras = {over, under};
    renderer_->Render(f);
    const qv::Bitmap img = renderer_->ReadPixels();
    const glm::ivec4 c = At(img, kW / 2, kH / 2);
    EXPECT_GT(c.y, 2 * c.x) << "green box on top";
    // The green box reaches only 0.25 / 24.75, about 0.01, off the view axis per unit of depth,
    // and the red one 1.5 / 3.5, about 0.43. A point 40 pixels to the side is therefore past the
    // green box but still on the red.
    const glm::ivec4 redEdge = At(img, kW / 2 + 40, kH / 2);
    EXPECT_GT(redEdge.x, 2 * redEdge.y) << "red box still there";
    EXPECT_TRUE(IsSky(At(img, 3, 3))) << "the first camera's sky was kept";
}

TEST_F(RenderDevice, BackFacesAreCulledAndMirroredMeshesStayVisible) {
    const struct {
        const char* name;
        glm::mat4 world;
        bool visible;
    } cases[] = {
        {"disc facing the camera", glm::mat4(1), true},
        {"disc turned away", glm::rotate(glm::mat4(1), glm::radians(180.0f), {0, 1, 0}), false},
        {"mirrored box", glm::scale(glm::mat4(1), {-1, 1, 1}), true},
    };
    for (const auto& c : cases) {
        qv::FrameDesc f = Frame();
        qv::CameraPass cam = Camera({0, 0, -5});
        // The first letter of the name picks the mesh: a case starting with 'm' gets a box, any
        // other a disc. Keep this in mind when naming new cases.
        qv::DrawItem it = Item(c.name[0] == 'm' ? PrimitiveDesc::Box() : PrimitiveDesc::Disc(1), {}, {1, 1, 1, 1});
        // Replaces the placement made by Item, so the case's matrix is the whole transform. A
        // negative scale reverses the winding on screen, which the renderer has to allow for when
        // it culls.
        it.world = c.world;
        it.shading = qv::kShadingUnlit;
        cam.items.push_back(it);
        f.cameras.push_back(cam);
        renderer_->Render(f);
        EXPECT_EQ(!IsSky(At(renderer_->ReadPixels(), kW / 2, kH / 2)), c.visible) << c.name;
    }
}

TEST_F(RenderDevice, ShadingNamesChooseTheirColourRules) {
    // The particle rule multiplies colour by twice the tint. A tint of 0.5 is thus neutral, and
    // 0.25 halves the colour: red 1 * 2 * 0.25 = 0.5, or 128. Tint alpha stays at 0.5 in all
    // cases, giving full opacity, and the unlit rule ignores the tint.
    const struct {
        const char* shading;
        glm::vec4 tint;
        glm::ivec3 expect; // over a black clear
    } cases[] = {
        {qv::kShadingUnlit, {0.5f, 0.5f, 0.5f, 0.5f}, {255, 128, 0}},
        {qv::kShadingParticleAlphaBlend, {0.5f, 0.5f, 0.5f, 0.5f}, {255, 128, 0}}, // half grey tint: unchanged
        {qv::kShadingParticleAlphaBlend, {0.25f, 0.25f, 0.25f, 0.5f}, {128, 64, 0}},
    };
    for (const auto& c : cases) {
        qv::FrameDesc f = Frame();
        qv::CameraPass cam = Camera({0, 0, -5});
        // Over black, a loss of opacity would show as a darker result.
        cam.clearToSky = false;
        cam.clearColor = {0, 0, 0, 1};
        qv::DrawItem it = Item(PrimitiveDesc::Quad(4, 4), {}, {1, 0.5f, 0, 1});
        it.shading = c.shading;
        it.tint = c.tint;
        cam.items.push_back(it);
        f.cameras.push_back(cam);
        renderer_->Render(f);
        const glm::ivec4 px = At(renderer_->ReadPixels(), kW / 2, kH / 2);
        EXPECT_NEAR(px.x, c.expect.x, 3) << c.shading;
        EXPECT_NEAR(px.y, c.expect.y, 3) << c.shading;
        EXPECT_NEAR(px.z, c.expect.z, 3) << c.shading;
    }
}

TEST_F(RenderDevice, LinesAndBillboardsShowInTheCamera) {
    qv::FrameDesc f = Frame();
    qv::CameraPass cam = Camera({0, 0, -5});
    cam.lines.push_back({{{-3, -1, 0}, {3, -1, 0}}, {1, 1, 0, 1}, 0.2f, false});
    qv::Billboard b;
    b.position = {0, 1, 0};
    b.size = glm::vec2(1.0f);
    b.color = {0, 1, 0, 1};
    cam.billboards.push_back(b);
    f.cameras.push_back(cam);
    renderer_->Render(f);
    const qv::Bitmap img = renderer_->ReadPixels();
    // Must use the same lens and position as the pass above, or the samples miss the thin line.
    auto toScreen = [](glm::vec3 w) {
        return qv::WorldToScreenPoint(qv::CameraParams{.farClip = 6000}, {0, 0, -5}, glm::quat(1, 0, 0, 0), w, kW, kH);
    };
    const glm::vec3 line = toScreen({0.5f, -1, 0}), dot = toScreen({0, 1, 0});
    const glm::ivec4 l = At(img, int(line.x), int(line.y)), d = At(img, int(dot.x), int(dot.y));
    // Yellow needs red and green high and blue low, while the sky is strong in blue, so a missing
    // line cannot pass.
    EXPECT_GT(l.x, 200);
    EXPECT_GT(l.y, 200);
    EXPECT_LT(l.z, 60);
    EXPECT_GT(d.y, 200);
    EXPECT_LT(d.x, 80);
}

TEST_F(RenderDevice, TextQuadsPutInkInTheirRectOnly) {
    auto font = qv::Font::LoadDefault();
    if (!font) GTEST_SKIP() << "no CJK font";
    renderer_->UseFont(font);
    qv::TextStyle st;
    st.fontSize = 28;
    st.hAlign = qv::HAlign::Center;
    st.vAlign = qv::VAlign::Middle;
    const glm::vec2 lo(40, 200), hi(230, 260);
    qv::FrameDesc f = Frame();
    f.ui = qv::LayoutText(*font, "风速 开始", st, lo, hi).quads;
    renderer_->Render(f);
    const qv::Bitmap img = renderer_->ReadPixels();
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool lit = At(img, x, y).x > 128;
            // Six extra pixels below the rectangle count as inside, which leaves room for glyph
            // parts that hang under it.
            const bool in = x >= lo.x && x < hi.x && y >= lo.y - 6 && y < hi.y;
            (in ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 200) << "glyphs drawn";
    EXPECT_EQ(outside, 0);
    // All glyphs should share one texture and so go out in a single draw.
    EXPECT_LE(renderer_->Stats().drawCalls, 1);
}

TEST_F(RenderDevice, UiKeepsItsOrderAndBatchesManyQuads) {
    qv::Bitmap tex;
    tex.width = tex.height = 2;
    // 2 x 2 pixels of four bytes each, all opaque white, so a quad shows its own colour.
    tex.rgba.assign(16, 255);
    std::vector<qv::TextureHandle> textures;
    for (int i = 0; i < 3; ++i) textures.push_back(renderer_->CreateTexture(tex));
    qv::FrameDesc f = Frame();
    for (int i = 0; i < 300; ++i) {
        // Fifteen columns of 18 pixels fill the 270 pixel width, and twenty rows of 20 end at y =
        // 400, below the overlapping pair. Neighbouring quads use different textures, but the 16 x
        // 18 quads leave gaps in their cells. None overlap, so the renderer may regroup them by
        // texture without changing the picture.
        const glm::vec2 at(float(i % 15) * 18, float(i / 15) * 20);
        f.ui.push_back(
            qv::UIQuad::Rect(at, at + glm::vec2(16, 18), {0.3f, 0.3f, 0.3f, 1}, textures[std::size_t(i % 3)]));
    }
    // Overlap: the later quad is on top.
    f.ui.push_back(qv::UIQuad::Rect({100, 420}, {200, 470}, {1, 0, 0, 1}));
    f.ui.push_back(qv::UIQuad::Rect({150, 420}, {250, 470}, {0, 0, 1, 1}));
    renderer_->Render(f);
    EXPECT_LE(renderer_->Stats().drawCalls, 4); // one per texture: the three and the plain white
    EXPECT_EQ(renderer_->Stats().uiQuads, 302);
    const qv::Bitmap img = renderer_->ReadPixels();
    EXPECT_EQ(At(img, 120, 440), glm::ivec4(255, 0, 0, 255));
    // x = 170 lies where the two quads overlap, from 150 to 200, so it must show the later, blue
    // one.
    EXPECT_EQ(At(img, 170, 440), glm::ivec4(0, 0, 255, 255));
    for (auto t : textures) renderer_->DestroyTexture(t);
}

TEST_F(RenderDevice, ScreenshotPngHasTheTopRowFirst) {
    qv::FrameDesc f = Frame();
    f.ui.push_back(qv::UIQuad::Rect({0, kH - 20}, {20, kH}, {1, 0, 0, 1})); // top-left corner on screen
    renderer_->Render(f);
    const std::string path = ::testing::TempDir() + "/quelvar_shot.png";
    ASSERT_TRUE(renderer_->Screenshot(path));
    const qv::Bitmap png = qv::LoadImageFile(path);
    ASSERT_EQ(png.width, kW);
    // Reads the file's rows directly, without the flip that At makes: row 5 is near the top, where
    // the red square is.
    EXPECT_EQ(png.Pixel(5, 5)[0], 255);
    EXPECT_EQ(png.Pixel(5, png.height - 5)[0], 0);
    std::filesystem::remove(path);

    // The capture has to exist before the failing call to record its message.
    qv::LogCapture cap;
    EXPECT_FALSE(renderer_->Screenshot("/nonexistent-dir/x.png"));
    EXPECT_TRUE(cap.Contains("/nonexistent-dir/x.png"));
}

TEST_F(RenderDevice, OffscreenTargetFeedsARawImage) {
    const qv::RenderTargetHandle rt = renderer_->CreateRenderTarget(64, 64);
    ASSERT_TRUE(rt);
    qv::FrameDesc f = Frame();
    qv::CameraPass bow = Camera({0, 0, -3}, 20);
    // Replaces the fixture's projection, which is shaped for the window, with one for the square
    // target.
    bow.proj = qv::ProjectionMatrix(qv::CameraParams{}, 64, 64);
    bow.target = rt;
    bow.clearToSky = false;
    bow.clearColor = {0, 0, 0, 0};
    qv::DrawItem it = Item(PrimitiveDesc::Box(), {}, {0, 1, 0, 1});
    it.shading = qv::kShadingUnlit;
    bow.items.push_back(it);
    f.cameras.push_back(Camera());
    f.cameras.push_back(bow);
    f.ui.push_back(qv::UIQuad::Rect({10, 10}, {110, 110}, glm::vec4(1), renderer_->TargetTexture(rt)));
    renderer_->Render(f);
    // The UI samples the target in the same frame that draws it, so the bow pass must be finished
    // before the quad is drawn. The quad covers 10 to 110: (60, 60) is its middle, on the box, and
    // (12, 12) its empty corner.
    const qv::Bitmap win = renderer_->ReadPixels();
    EXPECT_EQ(At(win, 60, 60), glm::ivec4(0, 255, 0, 255)) << "box seen through the raw image";
    EXPECT_TRUE(IsSky(At(win, 12, 12))) << "transparent target background lets the window show";
    // Reads the target itself, where the background keeps its alpha of 0.
    const qv::Bitmap target = renderer_->ReadPixels(rt);
    ASSERT_EQ(target.width, 64);
    EXPECT_EQ(target.Pixel(32, 32)[1], 255);
    EXPECT_EQ(target.Pixel(1, 1)[3], 0);
    renderer_->DestroyRenderTarget(rt);
}

TEST_F(RenderDevice, TheWindowShowsTheFrameColourWhereNoCameraDrawsAfterATargetsPass) {
    // A pass into a target comes first; the window's one camera draws into its left half only.
    // Frame after frame, the right half is the frame's colour of that frame, not an older one's.
    const qv::RenderTargetHandle rt = renderer_->CreateRenderTarget(32, 32);
    ASSERT_TRUE(rt);
    qv::CameraPass lens = Camera({0, 1, -5}, -1);
    lens.target = rt;
    qv::CameraPass half = Camera();
    // The viewport is in fractions of the frame, so this is the left half at full height.
    half.viewport = {0.0f, 0.0f, 0.5f, 1.0f};
    // Red first, then green: if the second frame kept old contents, its right half would still be
    // red.
    for (const glm::vec4 colour : {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)}) {
        qv::FrameDesc f = Frame();
        f.clearColor = colour;
        // Listed after the window's camera, yet drawn first because its depth of -1 is below the
        // other's 0.
        f.cameras = {half, lens};
        renderer_->Render(f);
        const qv::Bitmap win = renderer_->ReadPixels();
        EXPECT_EQ(At(win, kW * 3 / 4, kH / 2), glm::ivec4(colour * 255.0f)) << "outside the camera's viewport";
        EXPECT_TRUE(IsSky(At(win, kW / 4, kH - 5))) << "the camera's sky";
    }
    renderer_->DestroyRenderTarget(rt);
}

TEST_F(RenderDevice, BadInputIsRefusedByName) {
    qv::LogCapture cap;
    qv::MeshData bad = qv::BuildPrimitive(PrimitiveDesc::Quad());
    // The quad has only vertices 0 to 3, so 42 is out of range and the mesh is refused with an
    // empty handle.
    bad.indices[0] = 42;
    EXPECT_FALSE(renderer_->CreateMesh(bad, "broken_arrow"));
    EXPECT_TRUE(cap.Contains("broken_arrow"));
    EXPECT_FALSE(renderer_->LoadTexture("/no/such/sprite.png"));
    EXPECT_TRUE(cap.Contains("/no/such/sprite.png"));
    // Stale handles draw nothing (meshes) or plain white (textures) instead of crashing.
    qv::FrameDesc f = Frame();
    qv::CameraPass cam = Camera();
    qv::DrawItem it;
    it.mesh = qv::MeshHandle{999999};
    cam.items.push_back(it);
    f.cameras.push_back(cam);
    f.ui.push_back(qv::UIQuad::Rect({0, 0}, {10, 10}, glm::vec4(1), qv::TextureHandle{999999}));
    renderer_->Render(f);
    // The white quad proves that the frame was completed after the unknown mesh and texture were
    // met.
    EXPECT_EQ(At(renderer_->ReadPixels(), 5, 5), glm::ivec4(255, 255, 255, 255));
}

TEST_F(RenderDevice, PrimitivesAreBuiltOncePerShape) {
    // Equal handles mean that the second request found the first mesh. The fixture's Item relies
    // on this when it asks for a primitive on each call.
    EXPECT_EQ(renderer_->Primitive(PrimitiveDesc::Sphere(0.5f)), renderer_->Primitive(PrimitiveDesc::Sphere(0.5f)));
    EXPECT_NE(renderer_->Primitive(PrimitiveDesc::Sphere(0.5f)), renderer_->Primitive(PrimitiveDesc::Sphere(0.7f)));
}

} // namespace
