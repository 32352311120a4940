// Scenery merged into a few meshes, culled and drawn near to far must look exactly as when every
// piece is drawn on its own, on a real stage and when a merged piece changes.
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GameHost.h"
#include "Options.h"
#include "RenderFixture.h"
#include "components/Camera.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "platform/Platform.h"
#include "render/Bitmap.h"
#include "render/SceneRenderer.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"

using namespace qv;

namespace {

// Pixels whose channels differ by more than `tolerance`, and the largest difference seen.
struct Difference {
    // Pixels are counted once however many of their channels differ. The largest difference is
    // kept even when it is within the tolerance, so a failure message can tell a faint mismatch
    // from a gross one.
    int pixels = 0, largest = 0;
};
// Images of different sizes count as one pixel more than the whole of the first, so they fail any
// limit set as a share of the picture. Alpha is left out. With tolerance 3, channel differences of
// 2, 3 and 1 do not count the pixel; a single 4 does.
Difference Compare(const Bitmap& a, const Bitmap& b, int tolerance) {
    Difference d;
    if (a.width != b.width || a.height != b.height) return {a.width * a.height + 1, 255};
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        d.largest = std::max(d.largest, worst);
        d.pixels += worst > tolerance;
    }
    return d;
}

class StillScenery : public qvtest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // for here before going on.
        if (IsSkipped()) return;
        platform::SetScreenSize(kW, kH);
        Canvas::SetScreenSize(float(kW), float(kH));
    }
    void TearDown() override {
        // The renderer is static and outlives the test, and the stage test ends with submission
        // work switched off. It is put back here along with the 540 by 960 screen size.
        renderer_->SetSubmissionWork(true);
        platform::SetScreenSize(540, 960);
        Canvas::SetScreenSize(540, 960);
    }
    // Draws `frames` frames and reads the last one back.
    static Bitmap Draw(SceneRenderer& sr, Scene& scene, int frames = 1) {
        for (int i = 0; i < frames; ++i) sr.Render(scene, kW, kH);
        return renderer_->ReadPixels();
    }
    // The same scene with every item drawn as gathered, by a renderer that never merged anything.
    static Bitmap Reference(Scene& scene) {
        // A fresh renderer has no earlier frames to build merged meshes from, so its single frame
        // is a picture of the scene as it stands now.
        SceneRenderer plain(*renderer_);
        plain.SetSubmissionWork(false);
        Bitmap img = Draw(plain, scene);
        renderer_->SetSubmissionWork(true);
        return img;
    }
};

// A row of boxes and spheres on the ground, one patch of scenery, and a camera looking at them.
struct Yard {
    Scene scene;
    // Index 0 to 7 is the loop index of the piece and 8 is the ground. The tests change pieces[3],
    // a box, and destroy pieces[2], a sphere.
    std::vector<Node*> pieces;
    Yard() {
        Node* cam = scene.CreateNode("Camera");
        cam->localPosition = {0, 2, -8};
        cam->SetLocalEulerAngles({10, 0, 0});
        cam->AddComponent<qv::Camera>();
        for (int i = 0; i < 8; ++i) {
            Node* n = scene.CreateNode("Piece" + std::to_string(i));
            n->localPosition = {float(i) - 3.5f, 0.5f, float(i % 3)};
            // A negative scale on one axis reverses the winding of the triangles, so piece 5 would
            // show its inside if merging baked its vertices without allowing for that.
            n->localScale = {0.8f, i % 2 ? 1.5f : 0.8f, i == 5 ? -0.8f : 0.8f}; // one mirrored
            n->SetLocalEulerAngles({0, float(i) * 20.0f, 0});
            Mesh m;
            m.kind = i % 2 ? PrimitiveKind::Box : PrimitiveKind::Sphere;
            n->AddComponent<MeshFilter>()->mesh = m;
            n->AddComponent<MeshRenderer>()->material.color =
                Color(0.2f + 0.1f * float(i), 0.6f, 0.9f - 0.1f * float(i));
            pieces.push_back(n);
        }
        Node* ground = scene.CreateNode("Ground");
        Mesh plane;
        plane.kind = PrimitiveKind::Plane;
        plane.size = {30, 1, 30};
        ground->AddComponent<MeshFilter>()->mesh = plane;
        ground->AddComponent<MeshRenderer>()->material.color = Color(0.4f, 0.5f, 0.3f);
        pieces.push_back(ground);
    }
};

} // namespace

TEST_F(StillScenery, MergedPiecesLookTheSameAndFollowWhatChangesAfterwards) {
    struct Case {
        const char* change;
        void (*apply)(Node*);
    } cases[] = {
        {"nothing", [](Node*) {}},
        {"moved", [](Node* n) { n->localPosition.y += 1.0f; }},
        {"recoloured", [](Node* n) { n->GetComponent<MeshRenderer>()->material.color = Color(0.9f, 0.1f, 0.1f); }},
        {"switched off", [](Node* n) { n->SetActive(false); }},
        {"made see-through",
         [](Node* n) { n->GetComponent<MeshRenderer>()->material.color = Color(0.9f, 0.1f, 0.1f, 0.5f); }},
    };
    for (const Case& c : cases) {
        Yard yard;
        SceneRenderer sr(*renderer_);
        // Merging waits until pieces have stayed still for a number of frames. Drawing past that
        // number gets the merged meshes on screen, which the draw call count below confirms.
        Draw(sr, yard.scene, StillMeshes::kStillFrames + 2);
        // The counts and pixels have to be taken before Reference, which draws with the same
        // underlying renderer and replaces both.
        const int merged = renderer_->Stats().drawCalls;
        const Bitmap asMerged = renderer_->ReadPixels();
        const Bitmap before = Reference(yard.scene);
        // The last frame drawn was the one inside Reference, so these are the piece by piece draw
        // calls.
        const int plain = renderer_->Stats().drawCalls;
        EXPECT_LT(merged, plain) << c.change << ": the scenery did not merge";
        Difference d = Compare(asMerged, before, 3);
        // At most one pixel in 500 may be off by more than 3.
        EXPECT_LE(d.pixels, kW * kH / 500) << c.change << ": merged scenery differs (largest " << d.largest << ")";

        c.apply(yard.pieces[3]);
        // Just one frame is drawn after the change, so a merged mesh that lagged behind by even a
        // frame would fail.
        const Bitmap after = Draw(sr, yard.scene);
        const Bitmap expected = Reference(yard.scene);
        if (std::string(c.change) != "nothing") {
            // Without this a change that had no visible effect would pass, since both pictures
            // would still agree.
            EXPECT_GT(Compare(after, asMerged, 3).pixels, 50) << c.change << ": the change does not show";
        }
        d = Compare(after, expected, 3);
        EXPECT_LE(d.pixels, kW * kH / 500)
            << c.change << ": the frame after the change differs (largest " << d.largest << ")";
    }
}

TEST_F(StillScenery, APieceDestroyedAfterMergingLeavesThePicture) {
    Yard yard;
    SceneRenderer sr(*renderer_);
    Draw(sr, yard.scene, StillMeshes::kStillFrames + 2);
    yard.scene.DestroyImmediate(yard.pieces[2]);
    const Bitmap after = Draw(sr, yard.scene);
    const Difference d = Compare(after, Reference(yard.scene), 3);
    EXPECT_LE(d.pixels, kW * kH / 500) << "largest " << d.largest;
}

TEST_F(StillScenery, AShippedStageLooksTheSameMergedAsDrawnPieceByPiece) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("quelvar-still-scenery-" + std::to_string(getpid()));
    app::Options o;
    o.mode = app::Options::Mode::Screenshot;
    o.dataDir = data.string();
    o.stage = 18;
    o.width = kW;
    o.height = kH;
    o.now = "2026-03-01 12:00:00";
    {
        app::GameHost host(o);
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // The host runs first so the stage is up. It is not advanced again between the two
        // drawings, so both show the same moment.
        for (int i = 0; i < 120; ++i) host.Frame({}, app::kHeadlessFrame);
        SceneRenderer sr(*renderer_);
        const Bitmap merged = Draw(sr, host.scene(), StillMeshes::kStillFrames + 2);
        const RenderStats fewer = renderer_->Stats();
        sr.SetSubmissionWork(false);
        const Bitmap plain = Draw(sr, host.scene());
        const RenderStats all = renderer_->Stats();
        // Merging has to save more than half: 100 draw calls pass only against 201 or more.
        EXPECT_LT(fewer.drawCalls * 2, all.drawCalls);
        const Difference d = Compare(merged, plain, 6);
        EXPECT_LE(d.pixels, kW * kH / 200) << "largest difference " << d.largest;
    }
    fs::remove_all(data);
}
