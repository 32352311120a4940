// What the quality presets put on screen: the sun's shadows, the tone map, smoothed edges, and
// skinned, textured models.
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

#include "../assets/SkinnedGlb.h"
#include "RenderFixture.h"
#include "assets/Model.h"
#include "components/Camera.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "platform/Platform.h"
#include "render/RenderDeviceImpl.h"
#include "render/SceneRenderer.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"

namespace {

using qv::PrimitiveDesc;
using qv::RenderQuality;

// Draws small scenes at chosen presets and reads colours back at places named in world space, so
// the tests need no pixel positions worked out by hand. Brightness is compared within one picture
// where possible, which leaves room for presets that differ in overall tone.
class Look : public qvtest::RenderFixture {
protected:
    // Draw changes the preset of a renderer held in a static member, so it is put back here before
    // another test uses it.
    void TearDown() override {
        if (renderer_) renderer_->SetQuality(renderer_->DefaultQuality());
    }
    // Each call is one whole frame and leaves the preset set. Successive calls at the same preset
    // are successive frames to the renderer, which the tests of kept shadow maps depend on.
    static qv::Bitmap Draw(const qv::CameraPass& pass, RenderQuality q) {
        renderer_->SetQuality(q);
        qv::FrameDesc f = Frame();
        f.cameras.push_back(pass);
        renderer_->Render(f);
        return renderer_->ReadPixels();
    }
    // Uses the pass's own matrices, so the point is found wherever that camera puts it: ndc (0, 0)
    // becomes pixel (kW / 2, kH / 2). The point must lie in front of the camera and inside the
    // window, since nothing is clipped here. What is read is whatever covers that pixel, even if
    // it stands in front of p.
    static glm::ivec4 AtWorld(const qv::Bitmap& img, const qv::CameraPass& pass, glm::vec3 p) {
        const glm::vec4 clip = pass.proj * pass.view * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return At(img, int((ndc.x * 0.5f + 0.5f) * kW), int((ndc.y * 0.5f + 0.5f) * kH));
    }
};

TEST_F(Look, TheSunsShadowDarkensTheGroundBesideABoxFromMediumUp) {
    // A box floating over a white field, the sun high on the left: its shadow falls to the right.
    qv::CameraPass cam = Camera();
    cam.view = qv::ViewMatrix({0, 4, -3}, qv::EulerToQuat({30, 0, 0}));
    cam.light.direction = glm::normalize(glm::vec3(0.6f, -1.0f, 0.0f));
    cam.items.push_back(Item(PrimitiveDesc::Plane(40, 40), {0, 0, 5}, {0.9f, 0.9f, 0.9f, 1}));
    cam.items.push_back(Item(PrimitiveDesc::Box(), {0, 1.5f, 5}, {0.9f, 0.9f, 0.9f, 1}));
    // The light moves 0.6 to the right for each unit it falls, so the box's centre, 1.5 up, shades
    // the ground at x = 0.9. The point at 1.2 is inside that shadow and those at -1.2 are on the
    // other side.
    const glm::vec3 shaded{1.2f, 0, 5}, sunlit{-1.2f, 0, 5}, farSunlit{-1.2f, 0, 7};
    const struct {
        RenderQuality quality;
        bool shadow;
    } cases[] = {{RenderQuality::Low, false}, {RenderQuality::Medium, true}, {RenderQuality::High, true}};
    for (const auto& c : cases) {
        const qv::Bitmap img = Draw(cam, c.quality);
        const glm::ivec4 in = AtWorld(img, cam, shaded), out = AtWorld(img, cam, sunlit),
                         far = AtWorld(img, cam, farSunlit);
        SCOPED_TRACE(int(c.quality));
        if (c.shadow) {
            // The sky's ambient light still reaches into the shadow.
            EXPECT_LT(in.x, out.x - 25) << "the ground under the box's shadow is darker";
            // A flat field under a directional light has one brightness, so two lit points at
            // different distances must agree. Stripes of false self-shadowing would set them
            // apart.
            EXPECT_NEAR(out.x, far.x, 6) << "and only there: no acne on the lit field";
        } else {
            EXPECT_NEAR(in.x, out.x, 3);
        }
    }
}

TEST_F(Look, AShadowKeptWhileNothingMovesFollowsItsCasterOnceItDoes) {
    // The same frame twice keeps the map; then the box steps two units along the field, and its
    // shadow goes with it rather than staying where the kept map had it.
    qv::CameraPass cam = Camera();
    cam.view = qv::ViewMatrix({0, 4, -3}, qv::EulerToQuat({30, 0, 0}));
    cam.light.direction = glm::normalize(glm::vec3(0.6f, -1.0f, 0.0f));
    cam.items.push_back(Item(PrimitiveDesc::Plane(40, 40), {0, 0, 5}, {0.9f, 0.9f, 0.9f, 1}));
    cam.items.push_back(Item(PrimitiveDesc::Box(), {0, 1.5f, 5}, {0.9f, 0.9f, 0.9f, 1}));
    // The box will move by -2 in x and its shadow with it, so second is first moved by the same
    // amount: 1.2 - 2 = -0.8.
    const glm::vec3 first{1.2f, 0, 5}, second{-0.8f, 0, 5};
    // This picture is dropped on purpose. The frame only fills the shadow map, so that the next
    // one is drawn with a kept map.
    Draw(cam, RenderQuality::Medium);
    qv::Bitmap img = Draw(cam, RenderQuality::Medium);
    EXPECT_LT(AtWorld(img, cam, first).x, AtWorld(img, cam, second).x - 25) << "kept, the shadow stays";
    // Item 0 is the ground and item 1 the box. Only the matrix changes, so the renderer has to
    // notice the move from that alone.
    cam.items[1].world = glm::translate(glm::mat4(1.0f), glm::vec3(-2.0f, 1.5f, 5.0f));
    img = Draw(cam, RenderQuality::Medium);
    EXPECT_LT(AtWorld(img, cam, second).x, AtWorld(img, cam, first).x - 25) << "moved, it follows";
}

TEST_F(Look, StillAndMovingCastersBothShadeWhileOneMovesAndAGoneOneLeavesNoShadow) {
    // Two boxes; once both have stood long enough to be kept as still, the right one moves every
    // frame (drawn over a copy of the still one's map), then steps over, then the left one goes.
    qv::CameraPass cam = Camera();
    cam.view = qv::ViewMatrix({0, 4, -3}, qv::EulerToQuat({30, 0, 0}));
    cam.light.direction = glm::normalize(glm::vec3(0.6f, -1.0f, 0.0f));
    cam.items.push_back(Item(PrimitiveDesc::Plane(40, 40), {0, 0, 5}, {0.9f, 0.9f, 0.9f, 1}));
    cam.items.push_back(Item(PrimitiveDesc::Box(), {-2, 1.5f, 5}, {0.9f, 0.9f, 0.9f, 1}));
    cam.items.push_back(Item(PrimitiveDesc::Box(), {1, 1.5f, 5}, {0.9f, 0.9f, 0.9f, 1}));
    // Shadows centre 0.9 to the right of their boxes: -2 gives -1.1, 1 gives 1.9, and the later
    // position -0.5 gives 0.4. The last point lies nearer the camera, clear of all these shadows,
    // and serves as the lit reference.
    const glm::vec3 underLeft{-1.1f, 0, 5}, underRight{2.2f, 0, 5}, underStepped{0.4f, 0, 5}, sunlit{-0.5f, 0, 3.5f};
    // Each picture is measured against its own lit point, and the gap of 25 levels keeps small
    // shading differences from passing as shadow.
    auto shaded = [&](const qv::Bitmap& img, glm::vec3 at) {
        return AtWorld(img, cam, at).x < AtWorld(img, cam, sunlit).x - 25;
    };
    // The bound is inclusive: one frame brings the boxes in, then kSettleFrames more pass without
    // either of them moving.
    for (long long i = 0; i <= qv::ShadowState::kSettleFrames; ++i) Draw(cam, RenderQuality::Medium);
    qv::Bitmap img;
    for (int k = 1; k <= 3; ++k) {
        // The steps are tiny, 1.02 to 1.06, so underRight stays in shadow, yet the matrix differs
        // in each frame and the box never counts as still.
        cam.items[2].world = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f + 0.02f * float(k), 1.5f, 5.0f));
        img = Draw(cam, RenderQuality::Medium);
    }
    EXPECT_TRUE(shaded(img, underLeft)) << "the still box keeps its shadow while the other moves";
    EXPECT_TRUE(shaded(img, underRight)) << "the moving box casts too";
    cam.items[2].world = glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, 1.5f, 5.0f));
    // A single frame follows the step, so the new shadow must be there at once and the old one
    // gone.
    img = Draw(cam, RenderQuality::Medium);
    EXPECT_TRUE(shaded(img, underStepped)) << "the moving box's shadow follows it";
    EXPECT_FALSE(shaded(img, underRight)) << "and leaves where it was";
    // Erasing item 1 moves the other box from index 2 to index 1. The last check shows that it
    // keeps its shadow although its place in the list has changed.
    cam.items.erase(cam.items.begin() + 1);
    img = Draw(cam, RenderQuality::Medium);
    EXPECT_FALSE(shaded(img, underLeft)) << "a still caster that goes takes its shadow along";
    EXPECT_TRUE(shaded(img, underStepped));
}

TEST_F(Look, ToneMapKeepsBrightSnowBelowWhiteAndInOrder) {
    // Two quads facing the camera and the sun; with this much light the plain look clips both.
    qv::CameraPass cam = Camera({0, 1, -5});
    // The direction is the way the light travels, here away from the camera and straight onto the
    // quads.
    cam.light.direction = {0, 0, 1};
    cam.light.color = {1.2f, 1.2f, 1.2f};
    qv::DrawItem snow = Item(PrimitiveDesc::Quad(2, 2), {-1.1f, 1, 0}, {1, 1, 1, 1});
    qv::DrawItem grey = Item(PrimitiveDesc::Quad(2, 2), {1.1f, 1, 0}, {0.75f, 0.75f, 0.75f, 1});
    cam.items = {snow, grey};
    // The low preset is the control: both quads reach 255, so the scene really is too bright, and
    // the difference found below comes from how the higher presets treat it.
    const qv::Bitmap plain = Draw(cam, RenderQuality::Low);
    EXPECT_EQ(AtWorld(plain, cam, {-1.1f, 1, 0}).x, 255);
    EXPECT_EQ(AtWorld(plain, cam, {1.1f, 1, 0}).x, 255) << "the plain look loses the difference";
    for (RenderQuality q : {RenderQuality::Medium, RenderQuality::High}) {
        const qv::Bitmap img = Draw(cam, q);
        const glm::ivec4 s = AtWorld(img, cam, {-1.1f, 1, 0}), g = AtWorld(img, cam, {1.1f, 1, 0});
        EXPECT_LT(s.x, 250) << "snow keeps headroom";
        EXPECT_GT(s.x, 200) << "and is still bright";
        EXPECT_LT(g.x, s.x - 4) << "the greyer surface stays greyer";
    }
}

TEST_F(Look, HighSmoothsTheEdgesLowLeavesThemHard) {
    qv::CameraPass cam = Camera({0, 0, -5});
    cam.clearToSky = false;
    // Against the sky the background itself could count as grey. On black, values between the two
    // extremes can come only from the quad's edges.
    cam.clearColor = {0, 0, 0, 1};
    qv::DrawItem box = Item(PrimitiveDesc::Quad(2, 2), {0, 0, 0}, {1, 1, 1, 1});
    box.shading = qv::kShadingUnlit;
    // The tilt makes the edges cut across pixels. Upright edges could fall exactly between pixels
    // and leave nothing to smooth.
    box.world = glm::rotate(box.world, glm::radians(20.0f), {0, 0, 1});
    cam.items.push_back(box);
    // Unlit white on black: any grey pixel is an edge pixel partly covered.
    auto greys = [](const qv::Bitmap& img) {
        // One channel is enough, since black, white and their mixtures have equal channels. The
        // limits leave some slack at both ends, so only pixels with a real share of each colour
        // count.
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (const int v = At(img, x, y).x; v > 20 && v < 235) ++n;
        return n;
    };
    EXPECT_EQ(greys(Draw(cam, RenderQuality::Low)), 0);
    EXPECT_GT(greys(Draw(cam, RenderQuality::High)), 100);
}

TEST_F(Look, ALargeWindowsWorldIsStretchedUnderHeldPassesAtFullSize) {
    // At medium a 1080 x 1920 window's world is drawn at a quarter of its pixels; the pass laid
    // over it (the held bow's) and the interface are not. Unlit white on black: a hair-thin bar of
    // the overlay keeps its full brightness, the world's box lands where its camera projects it.
    constexpr int w = 1080, h = 1920;
    auto big = OffscreenWindow(w, h);
    auto device = big ? qv::RenderDevice::Create() : nullptr;
    if (!device) {
        // The fixture's window has to be current again on this early way out as well as at the
        // end, because later tests draw into it through renderer_.
        window_->MakeCurrent();
        GTEST_SKIP() << "no second off-screen window";
    }
    device->SetQuality(RenderQuality::Medium);
    // The mesh comes from the new device, since a handle from the fixture's renderer would mean
    // nothing to it. The projection is replaced too, because this window has a size of its own.
    auto pass = [&](float depth, glm::vec2 size, glm::vec2 at) {
        qv::CameraPass p = Camera({0, 0, -5}, depth);
        p.proj = qv::ProjectionMatrix(qv::CameraParams{}, w, h);
        p.clearToSky = false;
        p.clearColor = {0, 0, 0, 1};
        qv::DrawItem it;
        it.mesh = device->Primitive(PrimitiveDesc::Quad(size.x, size.y));
        it.world = glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f));
        it.shading = qv::kShadingUnlit;
        p.items.push_back(it);
        return p;
    };
    qv::FrameDesc f;
    f.width = w;
    f.height = h;
    f.cameras.push_back(pass(0, {1.0f, 1.0f}, {0, 0}));
    f.cameras.push_back(pass(1, {0.004f, 1.0f}, {1.0f, 0}));
    // A frame before whose held pass covered the window nearer than the bar: its depth must not
    // hide the bar.
    f.cameras.push_back(pass(1, {20.0f, 20.0f}, {0, 0}));
    // Column 3 of the matrix is the translation. At z = -3 this quad is 2 units from the camera at
    // z = -5, while the bar is 5 units away, so depth left over from this frame would hide the bar
    // in the next.
    f.cameras.back().items[0].world[3].z = -3.0f;
    device->Render(f);
    // The covering pass was added last so that it can be taken off here, leaving the world and the
    // bar.
    f.cameras.pop_back();
    device->Render(f);
    const qv::Bitmap img = device->ReadPixels();
    // (0.5, 0.5, 0) is the upper right corner of the 1 x 1 quad at the origin; the next line turns
    // it into a pixel of the full-size window.
    const glm::vec4 clip = f.cameras[0].proj * f.cameras[0].view * glm::vec4(0.5f, 0.5f, 0, 1);
    const glm::ivec2 corner((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(w, h));
    int bar = 0;
    // Takes the brightest pixel of the middle row, since the bar may be about a pixel wide and its
    // column is not worked out. The comparison multiplies everything up to 4 pixels past the box's
    // corner by 0, so the white box cannot pass for the bar.
    for (int x = 0; x < w; ++x) bar = std::max(bar, At(img, x, h / 2).x * (x > corner.x + 4));
    EXPECT_GT(bar, 200) << "the held pass's thin bar";
    EXPECT_GT(At(img, w / 2, h / 2).x, 200) << "the world's box at the centre";
    // Three pixels of margin on either side allow for the soft edge that stretching leaves, and
    // still catch a box that is misplaced or wrongly scaled.
    EXPECT_GT(At(img, corner.x - 3, corner.y - 3).x, 200) << "inside its corner";
    EXPECT_LT(At(img, corner.x + 3, corner.y + 3).x, 40) << "outside its corner";
    // The device goes before the window, while the context that its graphics objects live in still
    // exists.
    device.reset();
    big.reset();
    window_->MakeCurrent();
}

TEST_F(Look, SkinnedVerticesFollowTheirJoints) {
    // A box whose every vertex follows joint 0 with weight `w0` and joint 1 with the rest.
    qv::MeshData box = qv::BuildPrimitive(PrimitiveDesc::Box({0.6f, 0.6f, 0.6f}));
    const struct {
        const char* name;
        std::vector<glm::mat4> joints;
        float w0;
        float expectX;
    } cases[] = {
        {"one joint moved", {glm::translate(glm::mat4(1), {1, 0, 0})}, 1.0f, 1.0f},
        {"halfway between two", {glm::mat4(1), glm::translate(glm::mat4(1), {-2, 0, 0})}, 0.5f, -1.0f},
    };
    for (const auto& c : cases) {
        qv::MeshData m = box;
        // Every vertex names joints 0 and 1. The first case supplies a single matrix and gives
        // joint 1 a weight of 0, so only joint 0 moves the box.
        m.joints.assign(m.positions.size(), {0, 1, 0, 0});
        // With weights of one half the shift is 0.5 * 0 + 0.5 * -2 = -1, the expectX of the second
        // case. The box reaches only 0.3 to each side, so a shift of 1 clears its old place.
        m.weights.assign(m.positions.size(), {c.w0, 1 - c.w0, 0, 0});
        const qv::MeshHandle h = renderer_->CreateMesh(m, c.name);
        ASSERT_TRUE(h) << c.name;
        qv::CameraPass cam = Camera();
        qv::DrawItem it = Item(PrimitiveDesc::Box(), {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
        it.mesh = h;
        it.joints = std::make_shared<std::vector<glm::mat4>>(c.joints);
        cam.items.push_back(it);
        for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium}) {
            const qv::Bitmap img = Draw(cam, q);
            EXPECT_TRUE(IsSky(AtWorld(img, cam, {0, 1, 0}))) << c.name << ": nothing left at the bind pose";
            const glm::ivec4 px = AtWorld(img, cam, {c.expectX, 1, 0});
            EXPECT_GT(px.x, 2 * px.y) << c.name << ": the box is where its joints took it";
        }
        renderer_->DestroyMesh(h);
    }
    qv::MeshData bad = box;
    // kMaxJoints is one past the highest allowed index. Its weight here is 0, so the index is
    // refused for its range even where it would have no influence.
    bad.joints.assign(bad.positions.size(), {0, float(qv::kMaxJoints), 0, 0});
    bad.weights.assign(bad.positions.size(), {1, 0, 0, 0});
    EXPECT_NE(qv::ValidateMesh(bad).find("joint"), std::string::npos);
}

TEST_F(Look, ASkinnedModelDrawsItsColourMapAndBendsWithItsNodes) {
    const auto file = std::filesystem::temp_directory_path() / ("quelvar-look-" + std::to_string(getpid()) + ".glb");
    ASSERT_TRUE(qvtest::WriteSkinnedGlb(file));
    std::string error;
    auto model = qv::LoadModel(file, error);
    // Removed before the result is checked, so a failed load leaves no file behind. The model has
    // to work from memory from here on.
    std::filesystem::remove(file);
    ASSERT_TRUE(model) << error;

    // Both sizes are set through static calls and outlast this test, so they are put back at the
    // end. The ASSERT checks stand above this line; one placed below could return before the sizes
    // are restored.
    qv::platform::SetScreenSize(kW, kH);
    qv::Canvas::SetScreenSize(float(kW), float(kH));
    qv::Scene scene;
    qv::Node* camNode = scene.CreateNode("Camera");
    camNode->localPosition = {0, 0.5f, -5};
    camNode->AddComponent<qv::Camera>();
    qv::Node* holder = scene.CreateNode("Figure");
    qv::BuildModel(scene, model, holder);
    qv::SceneRenderer sr(*renderer_);
    // Builds the frame anew from the scene on each call, so changes to nodes show up. The pass is
    // returned with the picture because AtWorld needs the matrices the picture was drawn with.
    auto draw = [&] {
        const qv::FrameDesc f = sr.BuildFrame(scene, kW, kH);
        renderer_->Render(f);
        return std::make_pair(renderer_->ReadPixels(), f.cameras.at(0));
    };
    // Red must be more than twice each other channel and above 60, so a nearly black pixel with a
    // slight tint does not pass.
    auto red = [](glm::ivec4 p) { return p.x > 2 * p.y && p.x > 2 * p.z && p.x > 60; };

    auto [still, pass] = draw();
    EXPECT_TRUE(red(AtWorld(still, pass, {0, 0.5f, 0}))) << "white material times the red map";
    EXPECT_TRUE(red(AtWorld(still, pass, {-0.35f, 0.9f, 0})));
    EXPECT_FALSE(red(AtWorld(still, pass, {1.2f, 0.9f, 0})));

    // Only the node moves; the model is not built again. The next frame must work out its joint
    // matrices from the nodes as they stand, which empties the upper left point and fills the one
    // at x = 1.2.
    holder->Find("Figure/Hip/Knee")->localPosition += qv::Vec3(1, 0, 0); // the upper edge slides right
    auto [bent, pass2] = draw();
    EXPECT_TRUE(red(AtWorld(bent, pass2, {1.2f, 0.9f, 0})));
    EXPECT_FALSE(red(AtWorld(bent, pass2, {-0.35f, 0.9f, 0})));
    EXPECT_TRUE(red(AtWorld(bent, pass2, {-0.35f, 0.08f, 0}))) << "the lower edge stays with the hip";
    qv::platform::SetScreenSize(540, 960);
    qv::Canvas::SetScreenSize(540, 960);
}

} // namespace
