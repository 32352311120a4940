// The scene adapter: what the components of a scene put on screen, and the camera-component math
// the game's logic uses headless.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "assets/Assets.h"
#include "components/Camera.h"
#include "components/CameraMapping.h"
#include "components/Light.h"
#include "components/LineRenderer.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "render/Bitmap.h"
#include "render/ParticleEmitter.h"
#include "render/SceneRenderer.h"
#include "render/ScreenCapture.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

using namespace qv;

namespace {

void SetScreen(int w, int h) {
    platform::SetScreenSize(w, h);
    Canvas::SetScreenSize(float(w), float(h));
}

class SceneRender : public qvtest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped()) return;
        SetScreen(kW, kH);
        SkySettings::Reset();
        SkySettings::Scene().top = SkySettings::Scene().bottom = Color(0.2f, 0.4f, 0.9f); // IsSky's flat blue
        scene = std::make_unique<Scene>();
        sr = std::make_unique<SceneRenderer>(*renderer_);
    }
    void TearDown() override {
        sr.reset();
        scene.reset();
        SkySettings::Reset();
        SetScreen(540, 960);
    }

    qv::Camera* AddCamera(Vec3 pos = {0, 0, -5}, float depth = 0) {
        Node* n = scene->CreateNode("Camera" + std::to_string(depth));
        n->localPosition = pos;
        qv::Camera* c = n->AddComponent<qv::Camera>();
        c->depth = depth;
        return c;
    }
    Node* AddMesh(const Mesh& mesh, Vec3 pos, Color color, int layer = 0) {
        Node* n = scene->CreateNode("Mesh");
        n->localPosition = pos;
        n->layer = layer;
        n->AddComponent<MeshFilter>()->mesh = mesh;
        n->AddComponent<MeshRenderer>()->material.color = color;
        return n;
    }
    static Mesh Box(Vec3 size = {1, 1, 1}) {
        Mesh m;
        m.size = size;
        return m;
    }
    Node* AddCanvas() {
        Node* n = scene->CreateNode("Canvas");
        n->AddComponent<RectTransform>();
        n->AddComponent<Canvas>();
        return n;
    }
    template <class W>
    W* AddWidget(Node* parent, Vec2 pos, Vec2 size) {
        Node* n = scene->CreateNode("Widget", parent);
        auto* rt = n->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return n->AddComponent<W>();
    }
    Bitmap Draw() {
        sr->Render(*scene, kW, kH);
        return renderer_->ReadPixels();
    }
    // Pixels inside [lo, hi] (screen convention) that satisfy pred, and those outside it.
    template <class Pred>
    static std::pair<int, int> Count(const Bitmap& img, glm::vec2 lo, glm::vec2 hi, Pred pred) {
        int in = 0, out = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pred(At(img, x, y))) {
                    const bool inside = x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y;
                    (inside ? in : out)++;
                }
        return {in, out};
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneRenderer> sr;
};

bool Reddish(glm::ivec4 p) { return p.x > 80 && p.x > 2 * p.y && p.x > 2 * p.z; }

// --- 3D ---

TEST_F(SceneRender, LitBoxCoversWhereTheCameraProjectsIt) {
    qv::Camera* cam = AddCamera();
    AddMesh(Box(), {0, 0, 0}, Color(0.9f, 0.1f, 0.1f));
    // The front face's corners through the component's own math.
    const Vec3 a = WorldToScreenPoint(*cam, {-0.5f, -0.5f, -0.5f}), b = WorldToScreenPoint(*cam, {0.5f, 0.5f, -0.5f});
    const Bitmap img = Draw();
    const glm::ivec4 centre = At(img, kW / 2, kH / 2);
    EXPECT_TRUE(Reddish(centre)) << centre.x << "," << centre.y << "," << centre.z;
    EXPECT_TRUE(IsSky(At(img, 5, 5)));
    // Everything red is within the projected face (the box's sides are hidden head-on), and it fills it.
    const auto [in, out] = Count(img, glm::vec2(a) - 2.0f, glm::vec2(b) + 2.0f, Reddish);
    EXPECT_EQ(out, 0);
    EXPECT_GT(in, int(0.9f * (b.x - a.x) * (b.y - a.y)));
}

TEST_F(SceneRender, CullingMaskDecidesWhichLayersACameraDraws) {
    struct Case {
        int mask, layer;
        bool drawn;
    } cases[] = {{-1, 9, true}, {9729, 9, true}, {9729, 13, true}, {9729, 4, false}, {~(1 << 9), 9, false}};
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>();
        AddCamera()->cullingMask = c.mask;
        AddMesh(Box(), {0, 0, 0}, Color(0.9f, 0.1f, 0.1f), c.layer);
        const Bitmap img = Draw();
        EXPECT_EQ(Reddish(At(img, kW / 2, kH / 2)), c.drawn) << "mask " << c.mask << " layer " << c.layer;
    }
}

TEST_F(SceneRender, AHeldItemKeepsItsNightTintsHueButNotItsDarkness) {
    // The world's camera and one laid over it (the held bow's: depth only, into the window). The
    // night tint darkens the world as it is; what is held reads brighter in the same hue, and a
    // white tint (daylight) leaves it as it is.
    const Color night(0.19f, 0.28f, 0.46f), base(0.8f, 0.6f, 0.4f);
    AddCamera()->cullingMask = 1 << 0;
    qv::Camera* held = AddCamera({0, 0, -5}, 1);
    held->cullingMask = 1 << 10;
    held->clearFlags = CameraClearFlags::DepthOnly;
    for (int layer : {0, 10})
        AddMesh(Box(), {0, 0, 0}, night, layer)->GetComponent<MeshRenderer>()->material.SetColor("_BaseColor", base);
    AddMesh(Box(), {0, 0, 0}, Color::White(), 10);
    const FrameDesc f = sr->BuildFrame(*scene, kW, kH);
    ASSERT_EQ(f.cameras.size(), 2u);
    ASSERT_EQ(f.cameras[0].items.size(), 1u);
    ASSERT_EQ(f.cameras[1].items.size(), 2u);
    const glm::vec4 world = f.cameras[0].items[0].color, lifted = f.cameras[1].items[0].color;
    EXPECT_NEAR(world.z, 0.46f * 0.4f, 1e-5f);
    EXPECT_GT(lifted.z, 2.0f * world.z);
    // Each channel over the base colour: the night's order (blue over green over red) is kept.
    const glm::vec3 tint = glm::vec3(lifted) / glm::vec3(0.8f, 0.6f, 0.4f);
    EXPECT_GT(tint.z, tint.y);
    EXPECT_GT(tint.y, tint.x);
    EXPECT_LE(tint.z, 1.0f + 1e-5f);
    EXPECT_EQ(f.cameras[1].items[1].color, glm::vec4(1.0f));
}

TEST_F(SceneRender, FlatPrimitivesFaceTheWayTheMeshFilterSays) {
    // Discs, annuli and planes lie in XZ facing +Y; quads in XY facing -Z. Seen from where they face
    // they cover the centre; a flat shape turned the wrong way would show edge-on (or not at all).
    struct Case {
        PrimitiveKind kind;
        Vec3 camPos, camEuler;
    } cases[] = {
        {PrimitiveKind::Disc, {0, 5, 0}, {90, 0, 0}},
        {PrimitiveKind::Annulus, {0, 5, 0}, {90, 0, 0}},
        {PrimitiveKind::Plane, {0, 5, 0}, {90, 0, 0}},
        {PrimitiveKind::Quad, {0, 0, -5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>();
        qv::Camera* cam = AddCamera(c.camPos);
        cam->node()->SetLocalEulerAngles(c.camEuler);
        Mesh m;
        m.kind = c.kind;
        m.radius = 1;
        m.innerRadius = 0.2f;
        m.size = {2, 2, 2};
        AddMesh(m, {0, 0, 0}, Color(0.9f, 0.1f, 0.1f));
        const Bitmap img = Draw();
        // The annulus has a hole in the middle: look beside it.
        const glm::ivec4 p = At(img, kW / 2 + (c.kind == PrimitiveKind::Annulus ? 25 : 0), kH / 2);
        EXPECT_TRUE(Reddish(p)) << "kind " << int(c.kind);
    }
}

TEST_F(SceneRender, AuthoredTrianglesAreUploadedOncePerDistinctMesh) {
    qv::Camera* cam = AddCamera();
    Mesh tri;
    tri.kind = PrimitiveKind::Triangles;
    tri.vertices = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}}; // front face towards -Z (the camera)
    tri.indices = {0, 1, 2};
    Node* a = AddMesh(tri, {-1, 0, 0}, Color(0.9f, 0.1f, 0.1f));
    AddMesh(tri, {1, 0, 0}, Color(0.9f, 0.1f, 0.1f));
    FrameDesc f = sr->BuildFrame(*scene, kW, kH);
    ASSERT_EQ(f.cameras.at(0).items.size(), 2u);
    EXPECT_TRUE(f.cameras[0].items[0].mesh);
    EXPECT_EQ(f.cameras[0].items[0].mesh, f.cameras[0].items[1].mesh);
    // Editing one mesh gives it its own upload; the other keeps the shared one.
    a->GetComponent<MeshFilter>()->mesh.vertices[1].y = 2;
    f = sr->BuildFrame(*scene, kW, kH);
    EXPECT_NE(f.cameras[0].items[0].mesh, f.cameras[0].items[1].mesh);
    // Drawn, with flat normals made for it.
    const Vec3 inside = WorldToScreenPoint(*cam, {-1, 0, 0});
    EXPECT_TRUE(Reddish(At(Draw(), int(inside.x), int(inside.y))));

    LogCapture log;
    a->GetComponent<MeshFilter>()->mesh.indices = {0, 1, 7};
    f = sr->BuildFrame(*scene, kW, kH);
    EXPECT_EQ(f.cameras[0].items.size(), 1u);
    EXPECT_TRUE(log.Contains("mesh of 'Mesh' is not drawn: indices[2] = 7 is outside the 3 vertices"))
        << log.lines.size();
}

TEST_F(SceneRender, PassesCarryTheCameraSkyLightAndLines) {
    qv::Camera* first = AddCamera({0, 0, -5}, 0);
    qv::Camera* second = AddCamera({0, 0, -5}, -3);
    second->clearFlags = CameraClearFlags::DepthOnly;
    first->farClipPlane = 100;
    SkySettings::Scene().tint = Color(0.25f, 0.5f, 1.0f, 1.0f);
    Node* sun = scene->CreateNode("Sun");
    sun->SetLocalEulerAngles({90, 0, 0}); // straight down
    sun->AddComponent<Light>()->intensity = 0.5f;
    Node* ln = scene->CreateNode("Line");
    ln->localPosition = {0, 2, 0};
    auto* line = ln->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->points = {{0, 0, 0}, {1, 0, 0}};
    const FrameDesc f = sr->BuildFrame(*scene, kW, kH);
    ASSERT_EQ(f.cameras.size(), 2u);
    EXPECT_EQ(f.cameras[0].depth, -3); // ascending depth
    EXPECT_FALSE(f.cameras[0].clearToSky);
    EXPECT_TRUE(f.cameras[1].clearToSky);
    EXPECT_EQ(f.cameras[1].sky.tint, glm::vec4(0.25f, 0.5f, 1.0f, 1.0f));
    EXPECT_NEAR(f.cameras[1].light.direction.y, -1.0f, 1e-5f);
    EXPECT_NEAR(f.cameras[1].light.color.x, 0.4f, 1e-5f);
    ASSERT_EQ(f.cameras[1].lines.size(), 1u);
    EXPECT_EQ(f.cameras[1].lines[0].points[1], glm::vec3(1, 2, 0)); // local points through the node
    // The far plane: a point at 99 along the axis is inside the projection, one at 101 is not.
    auto clipZ = [&](float d) {
        const glm::vec4 c = f.cameras[1].proj * f.cameras[1].view * glm::vec4(0, 0, -5 + d, 1);
        return c.z / c.w;
    };
    EXPECT_LT(clipZ(99), 1.0f);
    EXPECT_GT(clipZ(101), 1.0f);
}

TEST_F(SceneRender, ACameraTargetShowsThroughARawImageOfTheSameName) {
    // The main camera sees nothing red; the preview camera sees only the red box, into "BowPreview".
    AddCamera()->cullingMask = ~(1 << 5);
    qv::Camera* preview = AddCamera({0, 0, -5}, 1);
    preview->targetTexture = "BowPreview";
    preview->clearFlags = CameraClearFlags::DepthOnly;
    preview->cullingMask = 1 << 5;
    AddMesh(Box({2, 2, 2}), {0, 0, 0}, Color(0.9f, 0.1f, 0.1f), 5);
    Node* canvas = AddCanvas();
    // A raw image over the lower-left quarter of the screen.
    const Vec2 cs = Canvas::CanvasSize();
    AddWidget<RawImage>(canvas, {-cs.x / 4, -cs.y / 4}, cs / 2.0f)->texture = "BowPreview";
    const Bitmap img = Draw();
    EXPECT_TRUE(sr->Target("BowPreview"));
    EXPECT_EQ(renderer_->TargetSize(sr->Target("BowPreview")), glm::ivec2(kW, kH)); // the screen's size
    EXPECT_TRUE(IsSky(At(img, kW / 2, kH / 2)));
    EXPECT_TRUE(Reddish(At(img, kW / 4, kH / 4)));
    const auto [in, out] = Count(img, {0, 0}, {kW / 2, kH / 2}, Reddish);
    EXPECT_GT(in, 100);
    EXPECT_EQ(out, 0);
    // Where the target is transparent (DepthOnly), the screen behind shows.
    EXPECT_TRUE(IsSky(At(img, 3, 3)));
}

TEST_F(SceneRender, ASurfaceShowsACameraTargetFromItsFirstFrameAtTheCamerasOwnSize) {
    // A scope's lens: a lens camera (drawn first) sees only the red box, into "Lens" at 64 x 64;
    // a quad facing the main camera shows that target over the left half of the screen.
    AddCamera()->cullingMask = ~(1 << 5);
    qv::Camera* lens = AddCamera({0, 0, -5}, -1);
    lens->targetTexture = "Lens";
    lens->targetSize = {64, 64};
    lens->cullingMask = 1 << 5;
    lens->fieldOfView = 10; // zoomed in on the box
    AddMesh(Box({2, 2, 2}), {20, 0, 0}, Color(0.9f, 0.1f, 0.1f), 5);
    lens->node()->LookAt({20, 0, 0});
    Mesh quad;
    quad.kind = PrimitiveKind::Quad;
    quad.size = {1.2f, 1.2f, 1};
    Node* view = AddMesh(quad, {-1, 0, 0}, Color::White());
    view->GetComponent<MeshRenderer>()->material.shader = "Unlit";
    view->GetComponent<MeshRenderer>()->material.texture = "Lens";
    const Bitmap img = Draw();
    ASSERT_TRUE(sr->Target("Lens"));
    EXPECT_EQ(renderer_->TargetSize(sr->Target("Lens")), glm::ivec2(64, 64));
    // The box, far to the right of the main view, shows only through the quad.
    const auto [in, out] = Count(img, {0, 0}, {kW / 2, kH}, Reddish);
    EXPECT_GT(in, 100);
    EXPECT_EQ(out, 0);
}

// --- UI ---

TEST_F(SceneRender, ImagesTakeColourGroupAlphaAndFill) {
    Node* canvas = AddCanvas();
    auto* img = AddWidget<Image>(canvas, {0, 0}, {200, 100});
    img->color = Color(1, 0, 0, 0.8f);
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    img->fillOrigin = 1; // from the right
    img->node()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    FrameDesc f = sr->BuildFrame(*scene, kW, kH);
    ASSERT_EQ(f.ui.size(), 1u);
    const float s = Canvas::ScaleFactor();
    const glm::vec2 centre(kW / 2.0f, kH / 2.0f);
    EXPECT_NEAR(f.ui[0].corners[0].x, centre.x + 50 * s, 1e-3f); // the right quarter of 200 units
    EXPECT_NEAR(f.ui[0].corners[1].x, centre.x + 100 * s, 1e-3f);
    EXPECT_NEAR(f.ui[0].corners[2].y, centre.y + 50 * s, 1e-3f);
    EXPECT_NEAR(f.ui[0].color.w, 0.4f, 1e-6f);

    img->node()->GetComponent<CanvasGroup>()->alpha = 0;
    EXPECT_TRUE(sr->BuildFrame(*scene, kW, kH).ui.empty());
}

TEST_F(SceneRender, CanvasesDrawInSortingOrderThenHierarchyOrder) {
    Node* top = AddCanvas();
    top->GetComponent<Canvas>()->sortingOrder = 5;
    Node* bottom = AddCanvas();
    auto* a = AddWidget<Image>(top, {0, 0}, {10, 10});
    auto* b = AddWidget<Image>(bottom, {0, 0}, {10, 10});
    auto* c = AddWidget<Image>(bottom, {0, 0}, {10, 10});
    a->color = Color(1, 0, 0);
    b->color = Color(0, 1, 0);
    c->color = Color(0, 0, 1);
    const FrameDesc f = sr->BuildFrame(*scene, kW, kH);
    ASSERT_EQ(f.ui.size(), 3u);
    EXPECT_EQ(f.ui[0].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(f.ui[1].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(f.ui[2].color, glm::vec4(1, 0, 0, 1));
}

TEST_F(SceneRender, RotatedWidgetsKeepTheirTurnOnScreen) {
    Node* canvas = AddCanvas();
    auto* img = AddWidget<Image>(canvas, {0, 0}, {200, 100});
    img->node()->SetLocalEulerAngles({0, 0, 90});
    const FrameDesc f = sr->BuildFrame(*scene, kW, kH);
    ASSERT_EQ(f.ui.size(), 1u);
    const glm::vec2 bottomEdge = f.ui[0].corners[1] - f.ui[0].corners[0];
    EXPECT_NEAR(bottomEdge.x, 0, 1e-3f); // the 200-unit edge now points up
    EXPECT_NEAR(bottomEdge.y, 200 * Canvas::ScaleFactor(), 1e-3f);
}

TEST_F(SceneRender, TextsPutGlyphsInTheirRectangle) {
    if (!sr->DefaultFont()) GTEST_SKIP() << "no default font installed";
    struct Case {
        const char* text;
    } cases[] = {{"Score 120"}, {"得分 三星"}};
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>();
        Node* canvas = AddCanvas();
        auto* t = AddWidget<Text>(canvas, {0, 100}, {500, 120});
        t->text = c.text;
        t->fontSize = 60;
        t->color = Color(1, 1, 1);
        const Bitmap img = Draw();
        const float s = Canvas::ScaleFactor();
        const glm::vec2 lo(kW / 2.0f - 250 * s, kH / 2.0f + 40 * s), hi(kW / 2.0f + 250 * s, kH / 2.0f + 160 * s);
        const auto [in, out] =
            Count(img, lo - 1.0f, hi + 1.0f, [](glm::ivec4 p) { return p.x > 200 && p.y > 200 && p.z > 200; });
        EXPECT_GT(in, 150) << c.text;
        EXPECT_EQ(out, 0) << c.text;
    }
    // The CJK glyphs are real glyphs, not the missing-glyph box.
    EXPECT_TRUE(sr->DefaultFont()->HasGlyph(U'得'));
}

// --- particles ---

TEST_F(SceneRender, EmittersPlayOnEnableAndStopWhenTheyGo) {
    scene->Begin();
    Node* fx = scene->CreateNode("Fx");
    fx->layer = 9;
    auto* pe = fx->AddComponent<ParticleEmitter>();
    pe->count = 12;
    sr->Update(*scene, 0.0f);
    EXPECT_EQ(sr->Particles().ParticleCount(), 12);
    sr->Update(*scene, 0.1f); // no second burst
    EXPECT_EQ(sr->Particles().ParticleCount(), 12);
    pe->Play();
    sr->Update(*scene, 0.0f);
    EXPECT_EQ(sr->Particles().ParticleCount(), 24);

    // Switched off and on again: the enable hook's play only, not the old ones again.
    pe->SetEnabled(false);
    sr->Update(*scene, 5.0f);
    EXPECT_TRUE(sr->Particles().Idle());
    pe->playOnAwake = false;
    pe->SetEnabled(true);
    sr->Update(*scene, 0.0f);
    EXPECT_EQ(sr->Particles().ParticleCount(), 0);
    pe->Play();
    sr->Update(*scene, 0.0f);
    EXPECT_EQ(sr->Particles().ParticleCount(), 12);

    AddCamera()->cullingMask = 1 << 9;
    EXPECT_FALSE(sr->BuildFrame(*scene, kW, kH).cameras[0].billboards.empty());
    scene->DestroyImmediate(fx);
    sr->Update(*scene, 5.0f); // past every particle's life
    EXPECT_TRUE(sr->Particles().Idle());
}

// --- the screenshot command ---

TEST_F(SceneRender, ScreenshotCommandWritesAPngOfTheRequestedSize) {
    const auto dir = std::filesystem::temp_directory_path() / ("qv-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "shot.png").string();
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ") + QUELVAR_BINARY + " screenshot --out " + out +
                            " --frames 3 --size 180x320 --data-dir " + dir.string() + " --content " +
                            QUELVAR_SOURCE_DIR + "/content >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const Bitmap png = LoadImageFile(out);
    EXPECT_EQ(png.width, 180);
    EXPECT_EQ(png.height, 320);
    const std::string bad = std::string(QUELVAR_BINARY) + " screenshot --frames 1 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0); // no --out
    std::filesystem::remove_all(dir);
}

TEST(ScreenCapture, HeadlessHasNoScreenToCapture) {
    LogCapture log;
    EXPECT_FALSE(CaptureScreen("/tmp/never.png"));
    EXPECT_TRUE(log.Contains("no screen to capture for /tmp/never.png"));
}

// --- camera math through the component (headless) ---

struct CameraMathCase {
    bool physical;
    Vec3 euler;
};

class CameraComponentMath : public ::testing::TestWithParam<CameraMathCase> {
protected:
    void SetUp() override { SetScreen(540, 960); }
    Scene scene;
    qv::Camera* Make() {
        Node* n = scene.CreateNode("Cam");
        n->localPosition = {1, 6.8f, -2};
        n->SetLocalEulerAngles(GetParam().euler);
        qv::Camera* c = n->AddComponent<qv::Camera>();
        c->usePhysicalProperties = GetParam().physical;
        c->fieldOfView = 50;
        c->focalLength = 60;
        return c;
    }
};

TEST_P(CameraComponentMath, WorldToScreenAndBackAgree) {
    qv::Camera* c = Make();
    c->lensShift = {0.13f, -0.07f};
    for (Vec3 p : {Vec3(0, 7, 30), Vec3(-3, 2, 200), Vec3(5, 10, 12)}) {
        const Vec3 s = WorldToScreenPoint(*c, c->node()->TransformPoint(p));
        const Vec3 back = ScreenToWorldPoint(*c, s);
        const Vec3 want = c->node()->TransformPoint(p);
        EXPECT_NEAR(glm::length(back - want), 0.0f, 1e-3f * glm::length(p));
        EXPECT_NEAR(s.z, p.z, 1e-3f); // depth along the forward axis
    }
}

TEST_P(CameraComponentMath, OpticalAxisLandsOnTheShiftedCentre) {
    qv::Camera* c = Make();
    c->lensShift = {0.2f, -0.1f};
    const Vec3 onAxis = c->node()->position() + c->node()->forward() * 40.0f;
    const Vec3 s = WorldToScreenPoint(*c, onAxis);
    if (GetParam().physical) {
        EXPECT_NEAR(s.x, (0.5f - 0.2f) * 540, 1e-2f);
        EXPECT_NEAR(s.y, (0.5f + 0.1f) * 960, 1e-2f);
    } else { // lens shift belongs to physical cameras only
        EXPECT_NEAR(s.x, 270, 1e-2f);
        EXPECT_NEAR(s.y, 480, 1e-2f);
    }
    EXPECT_NEAR(s.z, 40, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraComponentMath,
                         ::testing::Values(CameraMathCase{false, {0, 0, 0}}, CameraMathCase{true, {0, 0, 0}},
                                           CameraMathCase{true, {-20, 35, 10}}, CameraMathCase{false, {15, 300, 0}}),
                         [](const auto& info) {
                             return std::string(info.param.physical ? "Physical" : "FieldOfView") +
                                    std::to_string(info.index);
                         });

TEST(CameraComponentZoom, NarrowerSensorMagnifiesByTheRatioOfWidths) {
    SetScreen(540, 960);
    Scene scene;
    qv::Camera* c = scene.CreateNode("Cam")->AddComponent<qv::Camera>();
    c->usePhysicalProperties = true;
    const Vec3 p(1.5f, -0.8f, 50);
    c->sensorSize = {36, 24};
    const Vec2 wide = Vec2(WorldToScreenPoint(*c, p)) - Vec2(270, 480);
    c->sensorSize = {24, 24};
    const Vec2 narrow = Vec2(WorldToScreenPoint(*c, p)) - Vec2(270, 480);
    EXPECT_NEAR(narrow.x / wide.x, 1.5f, 1e-4f);
    EXPECT_NEAR(narrow.y / wide.y, 1.5f, 1e-4f);
    // The horizontal field of view is 2·atan(width / 2f): a point on that edge lands on the screen's edge.
    c->sensorSize = {36, 24};
    const float halfTan = 36.0f / (2 * c->focalLength);
    EXPECT_NEAR(WorldToScreenPoint(*c, {halfTan * 10, 0, 10}).x, 540, 1e-2f);
}

} // namespace

// --- a sample stage for a person to look at ---

namespace {

class SampleStage : public SceneRender {
protected:
    Node* Part(const char* name, Node* parent, PrimitiveKind kind, Vec3 pos, Color color, float radius = 0.5f,
               Vec3 size = {1, 1, 1}, int layer = 9) {
        Node* n = scene->CreateNode(name, parent);
        n->localPosition = pos;
        n->layer = layer;
        auto& m = n->AddComponent<MeshFilter>()->mesh;
        m.kind = kind;
        m.radius = radius;
        m.size = size;
        m.height = size.y;
        m.segments = 48;
        n->AddComponent<MeshRenderer>()->material.color = color;
        return n;
    }
    // Rings of a scoring target, centre last, each a touch nearer the player than the one behind.
    void RingTarget(Vec3 at, float scale) {
        Node* t = scene->CreateNode("Target_1");
        t->localPosition = at;
        t->localScale = Vec3(scale);
        Part("Stand", t, PrimitiveKind::Cylinder, {0, -1.6f, 0.3f}, Color(0.45f, 0.3f, 0.18f), 0.12f, {1, 3.2f, 1});
        Node* face = scene->CreateNode("Face", t);
        face->SetLocalEulerAngles({-90, 0, 0}); // discs face +Y; turn them towards the player (-Z)
        const Color colours[] = {Color(0.95f, 0.95f, 0.95f), Color(0.1f, 0.1f, 0.12f), Color(0.2f, 0.45f, 0.9f),
                                 Color(0.9f, 0.15f, 0.15f), Color(1.0f, 0.85f, 0.1f)};
        for (int i = 0; i < 5; ++i)
            Part("Ring", face, PrimitiveKind::Disc, {0, 0.01f * float(i), 0}, colours[i], 1.0f - 0.19f * float(i));
    }
};

TEST_F(SampleStage, RendersAStageWithItsHud) {
    SetScreen(kW, kH);
    scene->Begin();
    SkySettings::Reset();
    qv::Camera* cam = AddCamera({0, 6.8f, 0});
    cam->usePhysicalProperties = true;
    cam->farClipPlane = 6000;
    cam->cullingMask = 9729;
    cam->node()->SetLocalEulerAngles({8, 0, 0});
    Node* sun = scene->CreateNode("Sun");
    sun->SetLocalEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    Part("Plane", nullptr, PrimitiveKind::Plane, {0, 0, 100}, Color(0.35f, 0.62f, 0.3f), 0.5f, {400, 1, 400});
    RingTarget({0, 5, 40}, 1.6f);
    RingTarget({-6, 4, 55}, 1.6f);
    RingTarget({7, 3.5f, 48}, 1.4f);
    Part("Crate", nullptr, PrimitiveKind::Box, {3.5f, 0.8f, 30}, Color(0.7f, 0.5f, 0.25f), 0.5f, {1.6f, 1.6f, 1.6f});
    for (int i = 0; i < 3; ++i) {
        Node* b = Part("Balloon", nullptr, PrimitiveKind::Sphere, {-4.0f + 1.3f * float(i), 6.5f + 0.4f * float(i), 32},
                       i == 1 ? Color(0.2f, 0.5f, 1.0f) : Color(1.0f, 0.25f, 0.35f), 0.55f);
        auto* string = b->AddComponent<LineRenderer>();
        string->useWorldSpace = false;
        string->points = {{0, -0.55f, 0}, {0.1f, -2.0f, 0}, {0, -3.2f, 0}};
        string->width = 0.08f;
        string->material.color = Color(0.9f, 0.9f, 0.9f);
    }
    // A bow preview drawn by its own camera into a target a raw image shows.
    qv::Camera* preview = AddCamera({100, 0, -5}, 5);
    preview->targetTexture = "BowPreview";
    preview->clearFlags = CameraClearFlags::DepthOnly;
    preview->cullingMask = 1 << 10;
    Node* bow =
        Part("Bow", nullptr, PrimitiveKind::Capsule, {100, 0, 0}, Color(0.55f, 0.35f, 0.2f), 0.25f, {1, 3, 1}, 10);
    bow->SetLocalEulerAngles({0, 0, 20});
    Node* fx = scene->CreateNode("HitEffect");
    fx->localPosition = {3.5f, 1.6f, 29};
    fx->layer = 9;
    auto* burst = fx->AddComponent<ParticleEmitter>();
    burst->color = Color(1.0f, 0.75f, 0.3f);
    burst->scale = 2.5f;
    sr->Update(*scene, 0.0f);
    for (int i = 0; i < 8; ++i) sr->Update(*scene, 1.0f / 60.0f);

    Node* canvas = AddCanvas();
    const Vec2 cs = Canvas::CanvasSize();
    auto* bar = AddWidget<Image>(canvas, {0, cs.y / 2 - 60}, {750, 120});
    bar->color = Color(0, 0, 0, 0.45f);
    auto* score = AddWidget<Text>(canvas, {-180, cs.y / 2 - 45}, {360, 70});
    score->text = "得分 <color=#ffd700>1250</color>";
    score->fontSize = 44;
    score->outline = true;
    auto* arrows = AddWidget<Text>(canvas, {220, cs.y / 2 - 45}, {280, 70});
    arrows->text = "Arrows 5/10";
    arrows->fontSize = 34;
    arrows->alignment = Text::Anchor::MiddleRight;
    auto* back = AddWidget<Image>(canvas, {0, cs.y / 2 - 100}, {500, 18});
    back->color = Color(1, 1, 1, 0.3f);
    auto* fill = AddWidget<Image>(canvas, {0, cs.y / 2 - 100}, {500, 18});
    fill->color = Color(1.0f, 0.8f, 0.1f);
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.6f;
    auto* wind = AddWidget<Image>(canvas, {-300, cs.y / 2 - 180}, {70, 16});
    wind->color = Color(0.9f, 0.95f, 1.0f, 0.9f);
    wind->node()->SetLocalEulerAngles({0, 0, 30});
    auto* windText = AddWidget<Text>(canvas, {-200, cs.y / 2 - 180}, {160, 40});
    windText->text = "Wind 2.5";
    windText->fontSize = 26;
    auto* frame = AddWidget<Image>(canvas, {265, -cs.y / 2 + 190}, {200, 340});
    frame->color = Color(1, 1, 1, 0.25f);
    AddWidget<RawImage>(frame->node(), {0, 0}, {200, 340})->texture = "BowPreview";

    const Bitmap img = Draw();
    const char* env = std::getenv("QUELVAR_SCENE_DEMO");
    const std::string path = env && *env ? env : ::testing::TempDir() + "/scene_demo.png";
    ASSERT_TRUE(WritePng(path, img));
    // The sky above, the ground below, the centre target's gold in the middle of the view.
    const Vec3 gold = WorldToScreenPoint(*cam, {0, 5, 39.9f}, {float(kW), float(kH)});
    const glm::ivec4 g = At(img, int(gold.x), int(gold.y));
    EXPECT_TRUE(g.x > 150 && g.y > 120 && g.z < g.x - 100)
        << g.x << "," << g.y << "," << g.z << " at " << gold.x << "," << gold.y;
    const glm::ivec4 ground = At(img, kW / 2, 10);
    EXPECT_GT(ground.y, ground.x);
    EXPECT_GT(ground.y, ground.z);

    // Drawn: a sensor half as wide doubles the picture, and a lens shift of 0.15 moves it left
    // by 0.15 of the view's width; the gold follows the math.
    cam->sensorSize.x = 18;
    cam->lensShift = {0.15f, 0};
    const Bitmap zoomed = Draw();
    const std::string zoomPath = path.substr(0, path.size() - 4) + "-zoomed.png";
    ASSERT_TRUE(WritePng(zoomPath, zoomed));
    const Vec3 gold2 = WorldToScreenPoint(*cam, {0, 5, 39.9f}, {float(kW), float(kH)});
    EXPECT_NEAR(gold2.x - kW / 2.0f, 2 * (gold.x - kW / 2.0f) - 0.15f * kW, 0.5f);
    const glm::ivec4 g2 = At(zoomed, int(gold2.x), int(gold2.y));
    EXPECT_TRUE(g2.x > 150 && g2.y > 120 && g2.z < g2.x - 100) << g2.x << "," << g2.y << "," << g2.z;
}

} // namespace
