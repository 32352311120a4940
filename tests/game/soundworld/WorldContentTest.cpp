// The shipped world content: every map and sky dresses every stage type in the built scene, and
// no scenery stands between the player's eye and the targets.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameHost.h"
#include "Manager/AudioManager.h"
#include "Manager/WorldManager.h"
#include "assets/Assets.h"
#include "audio/AudioSystem.h"
#include "components/Collider.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "components/SkyMaterial.h"
#include "platform/Platform.h"
#include "scene/Scene.h"

namespace {

// The whole file works from this one path: the host's content folder, the asset root and the
// tunables are all reached through it.
const std::string kContent = std::string(QUELVAR_SOURCE_DIR) + "/content";

// Appends n itself and then its subtree, each parent before its children. The list isn't cleared
// first, so callers pass an empty one. The pointers are borrowed from the tree and go stale once
// the map is replaced.
void Collect(qv::Node* n, std::vector<qv::Node*>& out) {
    out.push_back(n);
    for (int i = 0; i < n->childCount(); ++i) Collect(n->GetChild(i), out);
}

TEST(WorldContent, TheBuiltSceneDressesEveryMapForEveryStageType) {
    // The process id keeps test processes that run at the same time out of each other's data
    // folder.
    const auto data = std::filesystem::temp_directory_path() / ("quelvar-world-" + std::to_string(::getpid()));
    qv::app::Options o;
    o.mode = qv::app::Options::Mode::Headless;
    o.contentDir = kContent;
    o.dataDir = data.string();
    {
        // The host lives in this inner block so that it is destroyed before its data folder is
        // deleted below.
        qv::app::GameHost host(o);
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        qv::Scene& scene = host.scene();
        ASSERT_NE(AudioManager::_inst, nullptr);
        EXPECT_NE(AudioManager::_inst->node()->GetComponent<qv::AudioOutput>(), nullptr);
        EXPECT_NE(qv::AudioSystem::Silent(), nullptr) << "a headless run plays silently";
        qv::Node* worldParent = scene.Root()->Find("WorldParent");
        ASSERT_NE(worldParent, nullptr);
        WorldManager* world = WorldManager::_inst;
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->node()->parent(), worldParent);
        ASSERT_EQ(world->WorldMapList.size(), 5u);
        ASSERT_EQ(world->SkyBoxMaterialList.size(), 5u);
        for (auto& sky : world->SkyBoxMaterialList) EXPECT_NE(sky.get(), nullptr);
        // The dead line must exist but start hidden; the loop below then expects it for stage type
        // 2 alone.
        ASSERT_NE(world->DeadLine.get(), nullptr);
        EXPECT_FALSE(world->DeadLine->activeSelf());

        // The map is the outer loop, so the five stage types follow each other on one map. That
        // also covers tinting a map again after an earlier type has coloured it.
        for (int map = 1; map <= 5; ++map) {
            for (int type = 1; type <= 5; ++type) {
                const std::string at = "map " + std::to_string(map) + ", stage type " + std::to_string(type);
                world->SetWorldMap(map);
                world->SetSkyBox(type);
                // SetSkyBox swaps the sky and the dead line at once, but materials are tinted on
                // the next frame, so one frame must run before they are read.
                host.Frame({}, 1.0f / 60);
                // Stage types count from 1 and the list from 0: type 2 uses entry 1.
                EXPECT_EQ(qv::SkyMaterial::Current(), world->SkyBoxMaterialList[size_t(type - 1)].get()) << at;
                EXPECT_EQ(world->DeadLine->activeSelf(), type == 2) << at;
                std::vector<qv::Node*> nodes;
                Collect(world->NowWorldMap.get(), nodes);
                int renderers = 0;
                for (qv::Node* n : nodes) {
                    auto* r = n->GetComponent<qv::MeshRenderer>();
                    if (!r) continue;
                    ++renderers;
                    // The ground teaches the tintable shading before anything else is met.
                    EXPECT_NE(r->material.shader, "Lit/Diffuse") << at << ": " << n->name;
                    EXPECT_EQ(r->material.color, world->WorldColor) << at << ": " << n->name;
                    if (r->material.shader == "Particle/AlphaBlend") {
                        // Particles get half the world colour, so a world alpha of 1 becomes 0.5.
                        EXPECT_FLOAT_EQ(r->material.GetColor("_TintColor").a, 0.5f) << at << ": " << n->name;
                    }
                }
                // Without a minimum count, a map with no renderers would pass the loop above
                // unnoticed.
                EXPECT_GT(renderers, 50) << at;
                // Stops at the first bad combination, so one fault isn't reported again for the
                // rest of the 25.
                if (testing::Test::HasFailure()) return;
            }
        }
    }
    qv::platform::SetDataDir("");
    std::filesystem::remove_all(data);
}

// --- sight lines ---

struct Box3 {
    // Starts inside out, so the first point added becomes both corners: after Add({1, 2, 3}), lo
    // and hi are both (1, 2, 3).
    qv::Vec3 lo{1e9f}, hi{-1e9f};
    void Add(const qv::Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

// Gives the box in the mesh's own space. Primitives are taken as centred on their origin, so half
// extents are enough: a cylinder of radius 1 and height 4 spans (-1, -2, -1) to (1, 2, 1).
Box3 LocalBounds(const qv::Mesh& m) {
    qv::Vec3 h{0.5f};
    switch (m.kind) {
    case qv::PrimitiveKind::Box: h = m.size * 0.5f; break;
    case qv::PrimitiveKind::Sphere: h = qv::Vec3(m.radius); break;
    case qv::PrimitiveKind::Cylinder:
    case qv::PrimitiveKind::Cone:
    case qv::PrimitiveKind::Capsule: h = {m.radius, m.height / 2, m.radius}; break;
    case qv::PrimitiveKind::Plane: h = {m.size.x / 2, 0, m.size.z / 2}; break;
    case qv::PrimitiveKind::Quad: h = {m.size.x / 2, m.size.y / 2, 0}; break;
    case qv::PrimitiveKind::Disc:
    case qv::PrimitiveKind::Annulus: h = qv::Vec3(m.radius); break; // whichever plane it lies in
    // Free-form triangles need not be centred on the origin, so their box comes from the vertices
    // themselves.
    case qv::PrimitiveKind::Triangles: {
        Box3 b;
        for (const auto& v : m.vertices) b.Add(v);
        return b;
    }
    }
    return {-h, h};
}

// Moves all eight corners into world space and boxes them again, because under rotation the old
// lowest and highest corners need not stay extreme. The result may be larger than the mesh but
// never smaller than it, so the sight test errs towards reporting.
Box3 WorldBounds(qv::Node* n, const qv::Mesh& m) {
    const Box3 local = LocalBounds(m);
    const qv::Mat4 w = n->localToWorldMatrix();
    Box3 out;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick low or high for x, y and z: i = 5 takes high x, low y, high z.
        const qv::Vec3 c{i & 1 ? local.hi.x : local.lo.x, i & 2 ? local.hi.y : local.lo.y,
                         i & 4 ? local.hi.z : local.lo.z};
        out.Add(qv::Vec3(w * qv::Vec4(c, 1)));
    }
    return out;
}

// The region seen when looking at any target: every segment from the eye (0, 6.8, 0) to a point
// of the box x -8..8, y 0..10, z 10..100. Its cross-section grows up to z 10 and is the box beyond,
// so a bounding box meets it when it meets the section at its own largest depth in 0..100.
bool HidesTargets(const Box3& b) {
    // Boxes wholly behind the eye or beyond the far end of the target region can't cover a target.
    if (b.hi.z < 0 || b.lo.z > 100) return false;
    if (b.hi.y <= 0.05f) return false; // flat on the ground, under every target
    const float z = std::min(b.hi.z, 100.0f);
    float x0 = -8, x1 = 8, y0 = 0, y1 = 10;
    // Before z 10 the section widens in a straight line from the eye: 8/10 sideways, 6.8/10 down
    // and 3.2/10 up per unit of depth. At z 5 it is x -4..4, y 3.4..8.4.
    if (z < 10) {
        x0 = -0.8f * z;
        x1 = 0.8f * z;
        y0 = 6.8f - 0.68f * z;
        y1 = 6.8f + 0.32f * z;
    }
    // The comparisons are strict, so a box that only touches the edge of the section doesn't count
    // as hiding anything.
    return b.lo.x < x1 && b.hi.x > x0 && b.lo.y < y1 && b.hi.y > y0;
}

TEST(WorldContent, SceneryFramesTheTargetsWithoutStandingInFrontOfThem) {
    qv::Assets assets{std::filesystem::path(kContent)};
    qv::Scene scratch;
    for (int map = 1; map <= 5; ++map) {
        const std::string name = "WorldMap_" + std::to_string(map);
        qv::Node* root = assets.Template(name, &scratch);
        ASSERT_NE(root, nullptr) << name;
        // The ground and the backstop are the two parts that must have a collider and sit on layer
        // 9; the loop below demands the opposite of all other nodes.
        for (const char* stop : {"Plane", "Air"}) {
            qv::Node* n = root->Find(stop);
            ASSERT_NE(n, nullptr) << name << " has no " << stop;
            EXPECT_EQ(n->layer, 9) << name << "/" << stop;
            EXPECT_NE(n->GetComponent<qv::Collider>(), nullptr) << name << "/" << stop;
        }
        EXPECT_EQ(root->Find("Plane")->position().y, 0.0f);
        EXPECT_EQ(root->Find("Air")->GetComponent<qv::MeshRenderer>(), nullptr) << "the backstop is not drawn";

        std::vector<qv::Node*> nodes;
        Collect(root, nodes);
        int checked = 0;
        for (qv::Node* n : nodes) {
            if (n->name == "Plane" || n->name == "Air") continue;
            EXPECT_NE(n->layer, 9) << name << ": scenery on the targets' layer: " << n->name;
            EXPECT_EQ(n->GetComponent<qv::Collider>(), nullptr) << name << ": scenery with a shape: " << n->name;
            auto* mf = n->GetComponent<qv::MeshFilter>();
            auto* r = n->GetComponent<qv::MeshRenderer>();
            // A node needs both a mesh and a renderer to be measured; grouping nodes have no
            // bounds to test.
            if (!mf || !r) continue;
            // Falling snow is see-through and drifts everywhere by design.
            if (r->material.shader == "Particle/AlphaBlend") continue;
            ++checked;
            const Box3 b = WorldBounds(n, mf->mesh);
            EXPECT_FALSE(HidesTargets(b))
                << name << ": " << qv::PathFrom(root, n) << " spans (" << b.lo.x << ", " << b.lo.y << ", " << b.lo.z
                << ") to (" << b.hi.x << ", " << b.hi.y << ", " << b.hi.z << ")";
        }
        // Guards against a pass in which nearly everything was skipped above.
        EXPECT_GT(checked, 100) << name;
    }
    // Problems gathered while loading the five templates become test failures here, after the last
    // one is read.
    for (const auto& p : assets.Problems()) ADD_FAILURE() << p.Text();
}

// The dead line marks where a zombie ends the hunt; it is generated from the tunables.
TEST(WorldContent, TheDeadLineLiesAtTheDeadDistance) {
    std::ifstream in(kContent + "/tunables.json");
    // Malformed JSON makes parse throw, which fails the test, as does at() below when the key is
    // missing.
    const auto tunables = nlohmann::json::parse(in);
    qv::Assets assets{std::filesystem::path(kContent)};
    qv::Scene scratch;
    qv::Node* line = assets.Template("DeadLine", &scratch);
    ASSERT_NE(line, nullptr);
    // Exact equality is intended: the tunable is read as a float, so the two agree only if the
    // template holds the same number.
    EXPECT_EQ(line->localPosition.z, tunables.at("GameZombieDistance_Dead").get<float>())
        << "run tools/worlds/make_worlds.py after changing the tunables";
}

} // namespace
