// A sample frame with every kind of drawing, written to a PNG for a person to look at
// ($QUELVAR_RENDER_DEMO names the file; otherwise it goes to the test temp dir).
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "render/CameraMath.h"
#include "render/Particles.h"
#include "render/RenderDevice.h"
#include "render/Text.h"
#include "render/Window.h"

#include <gtest/gtest.h>

namespace {

using qv::PrimitiveDesc;

// Takes degrees. The rightmost factor acts first, so a vector is turned about z, then x, then y.
// Euler(4, 0, 0) takes +Z to about (0, -0.07, 1), which tilts the demo camera slightly downwards.
glm::quat Euler(float x, float y, float z) {
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

// Scales first, then rotates, then moves, so the position is not affected by the other two.
// glm::quat takes w first, which makes (1, 0, 0, 0) the identity.
glm::mat4 Pose(glm::vec3 at, glm::quat rot = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1)) {
    return glm::translate(glm::mat4(1), at) * glm::mat4_cast(rot) * glm::scale(glm::mat4(1), scale);
}

// Collects two camera passes and a list of UI quads into one FrameDesc, renders it once, saves the
// picture and then probes a single pixel. A missing window skips the test, while a renderer that
// fails on an existing window fails it. A missing font only leaves the text out.
TEST(RenderDemo, SampleSceneRendersToPng) {
    constexpr int W = 540, H = 960;
    qv::WindowOptions o;
    o.offscreen = true;
    o.width = W;
    o.height = H;
    std::string err;
    auto window = qv::Window::Create(o, &err);
    if (!window) GTEST_SKIP() << "no off-screen OpenGL here: " << err;
    auto r = qv::RenderDevice::Create(&err);
    ASSERT_TRUE(r) << err;
    auto font = qv::Font::LoadDefault();
    if (font) r->UseFont(font);

    qv::FrameDesc f;
    f.width = W;
    f.height = H;

    // --- the world camera: ground, a scoring target, shapes, a trail, effects ---
    qv::CameraParams lens;
    // The lens, camPos and camRot are used again at the end to project a world point, so that
    // check follows any change made to the camera here.
    lens.farClip = 6000;
    const glm::vec3 camPos{0, 1.6f, -6};
    const glm::quat camRot = Euler(4, 0, 0);
    qv::CameraPass cam;
    cam.view = qv::ViewMatrix(camPos, camRot);
    cam.proj = qv::ProjectionMatrix(lens, W, H);
    // Adds to the local cam, so it has an effect only until cam is copied into the frame below.
    auto item = [&](const PrimitiveDesc& d, glm::mat4 world, glm::vec4 color) {
        qv::DrawItem it;
        it.mesh = r->Primitive(d);
        it.world = world;
        it.color = color;
        cam.items.push_back(it);
    };
    item(PrimitiveDesc::Plane(60, 120), Pose({0, 0, 30}), {0.45f, 0.7f, 0.35f, 1});
    // Target: rings from the outside in, each a little in front of the one behind.
    const glm::vec4 rings[] = {
        {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.9f, 0.15f, 0.15f, 1}, {1, 0.85f, 0.1f, 1}};
    // Each ring's inner radius is the next one's outer: i = 0 spans 0.82 to 1.0, i = 3 spans 0.28
    // to 0.46, and i = 4 is a full disc of 0.28. The camera is at z = -6, so a smaller z is nearer
    // to it.
    for (int i = 0; i < 5; ++i) {
        const float outer = 1.0f - 0.18f * float(i);
        item(i == 4 ? PrimitiveDesc::Disc(outer) : PrimitiveDesc::Annulus(outer - 0.18f, outer),
             Pose({0, 2.2f, 6.0f - 0.002f * float(i)}), rings[i]);
    }
    item(PrimitiveDesc::Cylinder(0.06f, 2.2f), Pose({0, 1.1f, 6.05f}), {0.55f, 0.35f, 0.2f, 1});
    // For the upright shapes y is half the height, which rests them on the ground plane at y = 0:
    // 0.4 for this 0.8 box, 0.45 for the sphere of that radius.
    item(PrimitiveDesc::Box({0.8f, 0.8f, 0.8f}), Pose({-2.2f, 0.4f, 4}, Euler(0, 30, 0)), {0.8f, 0.55f, 0.3f, 1});
    item(PrimitiveDesc::Sphere(0.45f), Pose({2.1f, 0.45f, 3.5f}), {0.9f, 0.2f, 0.5f, 1});
    item(PrimitiveDesc::Cone(0.4f, 1.0f), Pose({1.2f, 0.5f, 1.5f}), {0.95f, 0.6f, 0.1f, 1});
    item(PrimitiveDesc::Capsule(0.25f, 1.2f), Pose({-1.2f, 0.6f, 1.8f}, Euler(0, 0, 20)), {0.3f, 0.75f, 0.9f, 1});
    {
        qv::DrawItem glass;
        glass.mesh = r->Primitive(PrimitiveDesc::Sphere(0.5f));
        glass.world = Pose({-0.4f, 0.5f, 2.6f});
        // Alpha below 1 puts a see-through object in front of the opaque ones.
        glass.color = {0.7f, 0.9f, 1.0f, 0.45f};
        cam.items.push_back(glass);
    }
    cam.lines.push_back(
        {{{0.3f, 1.2f, -2}, {0.2f, 1.6f, 1}, {0.08f, 2.0f, 4}, {0.02f, 2.2f, 5.9f}}, {1, 1, 1, 0.8f}, 0.03f, false});
    // A fixed seed and twelve fixed steps, 0.2 s in all, catch the effects in mid-flight and give
    // the same particles on each run.
    qv::ParticleSystem ps(5);
    ps.Play(qv::ParticleEmitterDesc::Burst({0, 2.2f, 5.8f}, {1, 0.8f, 0.3f, 1}, 40));
    ps.Play(qv::ParticleEmitterDesc::Sparkle({2.1f, 1.2f, 3.5f}));
    for (int i = 0; i < 12; ++i) ps.Update(1 / 60.0f);
    ps.AppendBillboards(cam.billboards);
    // This copies the pass, so its items, lines and billboards must all be in place by now.
    f.cameras.push_back(cam);

    // --- a bow preview rendered off-screen, shown by a raw image ---
    const qv::RenderTargetHandle rt = r->CreateRenderTarget(200, 200);
    qv::CameraPass bow;
    bow.depth = 20;
    bow.target = rt;
    bow.clearToSky = false;
    // Clearing to alpha 0 lets the pale panel drawn behind the raw image show around the bow.
    bow.clearColor = {0, 0, 0, 0};
    bow.view = qv::ViewMatrix({0, 0, -2.4f}, glm::quat(1, 0, 0, 0));
    // The projection takes the target's 200 x 200 size, not the window's, or the bow would come
    // out stretched.
    bow.proj = qv::ProjectionMatrix(qv::CameraParams{}, 200, 200);
    {
        qv::DrawItem limb;
        limb.mesh = r->Primitive(PrimitiveDesc::Capsule(0.06f, 1.8f));
        limb.world = Pose({0.2f, 0, 0}, Euler(0, 0, 0));
        limb.color = {0.5f, 0.3f, 0.15f, 1};
        bow.items.push_back(limb);
        bow.lines.push_back(
            {{{0.25f, 0.85f, 0}, {-0.35f, 0, 0}, {0.25f, -0.85f, 0}}, {0.95f, 0.95f, 0.9f, 1}, 0.015f, false});
    }
    f.cameras.push_back(bow);

    // --- UI ---
    f.ui.push_back(qv::UIQuad::Rect({0, H - 90}, {W, H}, {0, 0, 0, 0.45f}));
    f.ui.push_back(qv::UIQuad::Rect({20, H - 70}, {220, H - 40}, {0.2f, 0.2f, 0.2f, 0.9f}));
    // Cuts the 200 pixel bar to 0.62 of its width, so the fill runs from x = 20 to 144 over the
    // dark backing.
    f.ui.push_back(qv::FillHorizontal(qv::UIQuad::Rect({20, H - 70}, {220, H - 40}, {1, 0.75f, 0.1f, 1}), 0.62f));
    f.ui.push_back(qv::UIQuad::Rect({W - 215, 15}, {W - 15, 215}, {1, 1, 1, 0.25f}));
    // Same rectangle as the panel before it; later quads lie on top. It is 200 pixels square, so
    // the target is shown at its own size.
    f.ui.push_back(qv::UIQuad::Rect({W - 215, 15}, {W - 15, 215}, glm::vec4(1), r->TargetTexture(rt)));
    f.ui.push_back(qv::UIQuad::Rotated({120, 140}, {180, 64}, {0.5f, 0.5f}, 6, {0.95f, 0.5f, 0.1f, 1}));
    if (font) {
        qv::TextStyle st;
        st.fontSize = 30;
        st.outline = true;
        st.outlineColor = {0, 0, 0, 0.8f};
        st.outlineDistance = {2, -2};
        // Quads are appended, so the order of these calls is also the stacking order.
        auto add = [&](const qv::TextLayout& l) { f.ui.insert(f.ui.end(), l.quads.begin(), l.quads.end()); };
        st.hAlign = qv::HAlign::Right;
        st.vAlign = qv::VAlign::Middle;
        add(qv::LayoutText(*font, "风速 <color=#ffcc00>3级</color> →", st, {240, H - 90}, {W - 20, H}));
        st.hAlign = qv::HAlign::Center;
        add(qv::LayoutText(*font, "Score 1250", st, {20, H - 130}, {W - 20, H - 90}));
        st.fontSize = 34;
        st.outline = false;
        auto start = qv::LayoutText(*font, "开始", st, {30, 108}, {210, 172});
        // The label is laid out in the button's unturned rectangle, 180 x 64 around (120, 140),
        // and then turned by the same 6 degrees about the same centre to stay aligned with it.
        qv::TransformQuads(start.quads, {120, 140}, 6);
        add(start);
        st.fontSize = 20;
        st.hAlign = qv::HAlign::Left;
        st.vAlign = qv::VAlign::Top;
        add(qv::LayoutText(*font, "长文本会在矩形的宽度处自动换行，English words wrap at spaces too.", st, {20, 240},
                           {300, 330}));
    }
    r->Render(f);

    // An empty variable counts as unset.
    const char* env = std::getenv("QUELVAR_RENDER_DEMO");
    const std::string path = env && *env ? env : ::testing::TempDir() + "/render_demo.png";
    ASSERT_TRUE(r->Screenshot(path)) << path;
    std::printf("demo frame: %s (%d draw calls, %d UI quads)\n", path.c_str(), r->Stats().drawCalls,
                r->Stats().uiQuads);

    // The target's centre (gold inner ring) is where WorldToScreenPoint says.
    const glm::vec3 bull = qv::WorldToScreenPoint(lens, camPos, camRot, {-0.15f, 2.25f, 6}, W, H);
    const qv::Bitmap img = r->ReadPixels();
    // Screen y counts up from the bottom and bitmap rows count down from the top, hence the flip.
    // The probed point is about 0.16 from the target's centre, inside the 0.28 gold disc but clear
    // of the trail's end. The limits are loose because the disc is lit.
    const std::uint8_t* px = img.Pixel(int(bull.x), H - 1 - int(bull.y));
    EXPECT_GT(px[0], 150);
    EXPECT_GT(px[1], 100);
    EXPECT_LT(px[2], 120);
    // Releases the renderer while its window still exists.
    r.reset();
}

} // namespace
