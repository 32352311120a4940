#include "assets/Model.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "SkinnedGlb.h"
#include "assets/Assets.h"
#include "components/Animator.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "core/Log.h"
#include "core/Time.h"
#include "render/Bitmap.h"
#include "render/MeshOfFilter.h"
#include "scene/Scene.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {
// Made by tools/models/make_models.py --fixture: Root > Arm (at y = 1) > Box, a 0.2 box centred at
// (0.5, 0.25, 0.125) in the game's frame, colour #ff8000, and the 1 s clip "Wave" that turns the
// arm 90 degrees about +Y.
const fs::path kTiny = fs::path(QUELVAR_SOURCE_DIR) / "tests/fixtures/models/Tiny.glb";

struct TempContent {
    fs::path dir = fs::temp_directory_path() / ("quelvar-model-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempContent() {
        fs::remove_all(dir);
        fs::create_directories(dir / "models");
        fs::create_directories(dir / "prefabs");
    }
    ~TempContent() { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    std::string Tiny() const {
        std::ifstream in(kTiny, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

Vec3 Centre(const MeshData& m) {
    Vec3 c(0.0f);
    for (auto& p : m.positions) c += p;
    return c / float(m.positions.size());
}
} // namespace

TEST(Model, ReadsTheAuthoredFrameColourAndOutwardFaces) {
    std::string error;
    auto model = LoadModel(kTiny, error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->roots.size(), 1u);
    const ModelNode& root = model->nodes[size_t(model->roots[0])];
    EXPECT_EQ(root.name, "Root");
    ASSERT_EQ(root.children.size(), 1u);
    const ModelNode& arm = model->nodes[size_t(root.children[0])];
    EXPECT_EQ(arm.name, "Arm");
    EXPECT_NEAR(arm.position.y, 1.0f, 1e-5f);
    ASSERT_EQ(arm.children.size(), 1u);
    const ModelNode& box = model->nodes[size_t(arm.children[0])];
    ASSERT_EQ(box.parts.size(), 1u);
    const MeshData& mesh = *box.parts[0].mesh;
    EXPECT_EQ(model->triangles, 12);
    // Where the script put it: a mirrored axis would land the box at -X or -Z.
    const Vec3 c = Centre(mesh) + box.position;
    EXPECT_NEAR(c.x, 0.5f, 1e-4f);
    EXPECT_NEAR(c.y, 0.25f, 1e-4f);
    EXPECT_NEAR(c.z, 0.125f, 1e-4f);
    // Front faces wind so that cross(b - a, c - a) points out of the box, as the renderer culls.
    const Vec3 mid = Centre(mesh);
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                   d = mesh.positions[mesh.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), (a + b + d) / 3.0f - mid), 0.0f) << "triangle " << t / 3;
    }
    EXPECT_NEAR(box.parts[0].color.r, 1.0f, 0.01f);
    EXPECT_NEAR(box.parts[0].color.g, 0.5f, 0.01f); // 0x80, as written (no colour-space change)
    EXPECT_NEAR(box.parts[0].color.b, 0.0f, 0.01f);
    ASSERT_EQ(model->clips.size(), 1u);
    EXPECT_EQ(model->clips[0].name, "Wave");
    EXPECT_NEAR(model->clips[0].length, 1.0f, 1e-3f);
}

TEST(Model, ClipsTurnTheWayTheGameTurnsAndFollowTheAnimator) {
    std::string error;
    auto model = LoadModel(kTiny, error);
    ASSERT_TRUE(model) << error;
    Scene scene;
    Node* holder = scene.CreateNode("Holder");
    holder->layer = 10;
    auto* animator = holder->AddComponent<Animator>();
    animator->stateNames = {"Idle", "Wave"};
    animator->stateLengths = {1, 2};
    BuildModel(scene, model, holder);
    auto* anim = holder->GetComponent<ModelAnimation>();
    ASSERT_TRUE(anim);
    Node* arm = holder->Find("Root/Arm");
    ASSERT_TRUE(arm);
    Node* box = arm->Find("Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->layer, 10);
    auto* r = box->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->material.GetColor("_BaseColor").g, 0.5f, 0.01f);
    EXPECT_EQ(MeshDataOf(box->GetComponent<MeshFilter>()->mesh).indices.size(), 36u);

    // Euler (0, 90, 0) turns +Z into +X: at the clip's end the arm's forward is +X.
    ASSERT_TRUE(anim->Sample("Wave", 1.0f));
    const Vec3 fwd = arm->localRotation * Vec3(0, 0, 1);
    EXPECT_NEAR(fwd.x, 1.0f, 1e-3f);
    EXPECT_NEAR(fwd.z, 0.0f, 1e-3f);
    EXPECT_FALSE(anim->Sample("NoSuchClip", 0.0f));

    // The animator's "Wave" state drives the clip by its normalized time (0.5 -> 45 degrees).
    animator->Play("Wave", -1, 0.5f);
    anim->Update();
    EXPECT_NEAR(arm->localEulerAngles().y, 45.0f, 1.0f);
    animator->Play("Wave", -1, 3.0f); // past the end holds the end
    anim->Update();
    EXPECT_NEAR(arm->localEulerAngles().y, 90.0f, 0.5f);
    // A state with no clip of its name leaves the pose alone.
    animator->Play("Idle", -1, 0.0f);
    anim->Update();
    EXPECT_NEAR(arm->localEulerAngles().y, 90.0f, 0.5f);
}

TEST(Model, PrefabsBuildNamedModelsAndNameTheFileThatFails) {
    LogCapture log;
    TempContent c;
    c.Write("models/Tiny.glb", c.Tiny());
    c.Write("models/Broken.glb", c.Tiny().substr(0, 300)); // cut short
    c.Write("models/Empty.glb", "");
    c.Write("prefabs/Thing.json", R"({"name": "Thing", "layer": 9, "children": [{"name": "Look", "model": "Tiny"}]})");
    c.Write("prefabs/Bad.json", R"({"name": "Bad", "model": "Broken"})");
    c.Write("prefabs/Missing.json", R"({"name": "Missing", "model": "Nowhere"})");
    c.Write("prefabs/Typed.json", R"({"name": "Typed", "model": 3})");
    Assets assets(c.dir);
    Scene scene;
    Node* thing = assets.Instantiate("Thing", nullptr, &scene);
    ASSERT_TRUE(thing);
    Node* box = thing->Find("Look/Root/Arm/Box");
    ASSERT_TRUE(box);
    // The copy shares the triangles, and draws them.
    EXPECT_TRUE(box->GetComponent<MeshFilter>()->mesh.shared);
    EXPECT_EQ(box->GetComponent<MeshFilter>()->mesh.model, "Tiny.glb#Box");
    EXPECT_TRUE(thing->Find("Look")->GetComponent<ModelAnimation>());

    auto problems = assets.CheckAll();
    auto has = [&](const std::string& file, const std::string& words) {
        for (auto& p : problems)
            if (p.Text().find(file) != std::string::npos && p.Text().find(words) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Bad.json", "Broken.glb")) << ::testing::PrintToString(problems.size());
    EXPECT_TRUE(has("Missing.json", "no model \"Nowhere\""));
    EXPECT_TRUE(has("Typed.json", "expected a model name"));
    EXPECT_TRUE(has("Broken.glb", "does not load"));
    EXPECT_TRUE(has("Empty.glb", "does not load"));
    for (auto& p : problems) EXPECT_EQ(p.Text().find("Tiny.glb"), std::string::npos) << p.Text();
}

TEST(Model, AFilterNamingAPartTakesItsTrianglesSizedAsTheirOwn) {
    LogCapture log;
    TempContent c;
    c.Write("models/Tiny.glb", c.Tiny());
    // A shatter set's piece: the part's triangles, stretched twice along X, collide and draw as
    // the filter's own; a part or file that is not there is named with the prefab's node.
    c.Write("prefabs/Piece.json", R"({"name": "Piece", "children": [{"name": "Chip", "components": [
        {"type": "MeshFilter", "kind": "Triangles", "model": "Tiny#Box", "size": [2, 1, 1]},
        {"type": "MeshRenderer"}, {"type": "MeshCollider", "convex": true}]}]})");
    c.Write("prefabs/Wrong.json", R"({"name": "Wrong", "children": [
        {"name": "A", "components": [{"type": "MeshFilter", "kind": "Triangles", "model": "Tiny#Nothing"}]},
        {"name": "B", "components": [{"type": "MeshFilter", "kind": "Triangles", "model": "Gone#Box"}]},
        {"name": "C", "components": [{"type": "MeshFilter", "kind": "Triangles", "model": "TinyBox"}]}]})");
    Assets assets(c.dir);
    Scene scene;
    Node* piece = assets.Instantiate("Piece", nullptr, &scene);
    ASSERT_TRUE(piece);
    const Mesh& m = piece->Find("Chip")->GetComponent<MeshFilter>()->mesh;
    ASSERT_EQ(m.vertices.size(), 24u); // a flat-shaded box: four corners a face
    ASSERT_EQ(m.indices.size(), 36u);
    float lo = 1e9f, hi = -1e9f;
    for (const Vec3& v : m.vertices) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    EXPECT_NEAR(lo, 0.8f, 1e-4f);
    EXPECT_NEAR(hi, 1.2f, 1e-4f);
    EXPECT_TRUE(m.Check().empty());

    auto problems = assets.CheckAll();
    auto has = [&](const std::string& node, const std::string& words) {
        for (auto& p : problems)
            if (p.Text().find("Wrong.json") != std::string::npos && p.Text().find(node) != std::string::npos &&
                p.Text().find(words) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Wrong/A", "no node Nothing"));
    EXPECT_TRUE(has("Wrong/B", "no model \"Gone\""));
    EXPECT_TRUE(has("Wrong/C", "TinyBox is not loaded"));
    for (auto& p : problems) EXPECT_EQ(p.Text().find("Piece.json"), std::string::npos) << p.Text();
}

TEST(Model, ShippedModelsAllLoad) {
    Assets assets(fs::path(QUELVAR_SOURCE_DIR) / "content");
    const auto names = assets.ModelNames();
    EXPECT_GE(names.size(), 20u);
    std::uintmax_t bytes = 0;
    for (auto& n : names) {
        std::string error;
        auto m = assets.GetModel(n, error);
        EXPECT_TRUE(m) << error;
        if (m) {
            EXPECT_GT(m->triangles, 0) << n;
        }
        bytes += fs::file_size(*assets.ModelPath(n));
    }
    EXPECT_LE(bytes, 2u << 20) << "models are kept to 2 MB in all";

    // A still model draws as one mesh per top node, its parts' colours carried by the vertices;
    // the scope's see-through lens stays a part of its own, so it still blends. A bow's top
    // nodes are its riser and the two limbs, which the draw turns on their own.
    std::string error;
    auto bow = assets.GetModel("Bow_1", error);
    ASSERT_TRUE(bow) << error;
    std::vector<std::string> tops;
    int riser = bow->roots.front();
    for (int r : bow->roots) {
        tops.push_back(bow->nodes[size_t(r)].name);
        if (tops.back() == "Riser") riser = r;
    }
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(tops, (std::vector<std::string>{"LimbBottom", "LimbTop", "Riser"}));
    const ModelNode& top = bow->nodes[size_t(riser)];
    EXPECT_TRUE(top.children.empty());
    ASSERT_EQ(top.parts.size(), 1u);
    const MeshData& m = *top.parts[0].mesh;
    ASSERT_EQ(m.colors.size(), m.positions.size());
    EXPECT_NE(m.colors.front(), m.colors.back()) << "wood and trim keep their own colours";
    auto scope = assets.GetModel("Scope_1", error);
    ASSERT_TRUE(scope) << error;
    const ModelNode& s = scope->nodes[size_t(scope->roots[0])];
    ASSERT_EQ(s.parts.size(), 2u);
    EXPECT_LT(s.parts[1].color.a, 1.0f);
}

TEST(Model, SkinsAndColourMapsComeThroughInTheGamesFrame) {
    TempContent c;
    ASSERT_TRUE(qvtest::WriteSkinnedGlb(c.dir / "models/Skinned.glb"));
    std::string error;
    auto model = LoadModel(c.dir / "models/Skinned.glb", error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->skins.size(), 1u);
    const ModelSkin& skin = model->skins[0];
    EXPECT_EQ(skin.jointPaths, (std::vector<std::string>{"Figure/Hip", "Figure/Hip/Knee"}));
    ASSERT_EQ(skin.inverseBind.size(), 2u);

    const ModelNode* body = nullptr;
    for (const auto& n : model->nodes)
        if (n.name == "Skin") body = &n;
    ASSERT_TRUE(body);
    ASSERT_EQ(body->parts.size(), 1u) << "a skinned model is not merged into one still mesh";
    const ModelPart& part = body->parts[0];
    EXPECT_EQ(part.skin, 0);
    const MeshData& mesh = *part.mesh;
    ASSERT_EQ(mesh.joints.size(), 4u);
    ASSERT_EQ(mesh.weights.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.joints[i].x, mesh.positions[i].y > 0.5f ? 1.0f : 0.0f) << "vertex " << i;
        EXPECT_NEAR(mesh.weights[i].x, 1.0f, 1e-6f);
    }
    ASSERT_TRUE(part.texture);
    EXPECT_EQ(part.texture->width, 2);
    EXPECT_EQ(part.texture->rgba[0], qvtest::kSkinRed[0]);
    EXPECT_EQ(part.texture->rgba[1], qvtest::kSkinRed[1]);
    EXPECT_EQ(part.texture->rgba[3], 255);

    Scene scene;
    Node* holder = scene.CreateNode("Holder");
    BuildModel(scene, model, holder);
    Node* skinned = holder->Find("Figure/Skin");
    ASSERT_TRUE(skinned);
    auto* r = skinned->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(r) << "a skinned part draws through a skinned renderer";
    EXPECT_FALSE(skinned->GetComponent<MeshRenderer>());
    EXPECT_EQ(r->jointPaths, skin.jointPaths);
    const Node* root = skinned;
    for (int i = 0; i < r->jointRoot; ++i) root = root->parent();
    EXPECT_EQ(root, holder) << "the joint paths start at the node the model was built under";
    // In the bind pose each joint's frame times its inverse bind matrix is no move at all: the
    // matrices are mirrored the same way as the nodes (Knee stands aside, at -0.25 in our X).
    for (size_t j = 0; j < 2; ++j) {
        const Node* joint = root->Find(r->jointPaths[j]);
        ASSERT_TRUE(joint) << r->jointPaths[j];
        const glm::mat4 m = joint->localToWorldMatrix() * r->inverseBind[j];
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(m[col][row], col == row ? 1.0f : 0.0f, 1e-5f) << r->jointPaths[j];
    }
    EXPECT_NEAR(root->Find(r->jointPaths[1])->position().x, -0.25f, 1e-5f);
    EXPECT_EQ(skinned->GetComponent<MeshFilter>()->mesh.texture, part.texture);
}

TEST(Model, ASkinThatNamesAMissingJointIsRefusedByFile) {
    TempContent c;
    ASSERT_TRUE(qvtest::WriteSkinnedGlb(c.dir / "models/Bent.glb", 7));
    std::string error;
    EXPECT_FALSE(LoadModel(c.dir / "models/Bent.glb", error));
    EXPECT_NE(error.find("Bent.glb"), std::string::npos) << error;
    EXPECT_NE(error.find("joint"), std::string::npos) << error;
}
