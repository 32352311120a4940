/*
 * Checks how WorldManager swaps maps and skies, tints the scene and fades a cleared hunt, using a
 * small hand-built scene instead of shipped content. The fixture fills the manager's map and sky
 * lists, and the tests drive it through Stage and then Frames. Stage takes effect at once for the
 * map copy, the sky and the dead line, while material colours follow on the next frame, so a test
 * must run a frame before reading them. Time, input and the current sky are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include "Manager/WorldManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Games/Player.h"
#include "Manager/_GameManager.h"
#include "UI/UIPVEFightPanel.h"
#include "components/Renderer.h"
#include "components/SkyMaterial.h"
#include "components/SpriteRenderer.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "scene/Scene.h"

namespace {

// The tint of stage type 2, about (0.188, 0.282, 0.463). Red and green lie below the 0.4 grey that
// the fade ends on and blue above it, so the fade test sees channels move both ways.
const qv::Color kZombie{48 / 255.0f, 72 / 255.0f, 118 / 255.0f, 1};
const qv::Color kWhite{1, 1, 1, 1};
const qv::Color kGrey{0.5f, 0.5f, 0.5f, 1};
// Differs from every tint checked here, so a material still showing it has not been touched.
const qv::Color kAuthored{0.3f, 0.6f, 0.2f, 1};

// Colours are compared as text with four decimals, which absorbs the float error of many small
// fade steps and makes failures readable.
std::string Text(const qv::Color& c) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.4f, %.4f, %.4f, %.4f)", c.r, c.g, c.b, c.a);
    return b;
}
// A macro rather than a function, so that a failure names the line of the test that used it.
#define EXPECT_COLOR(actual, expected) EXPECT_EQ(Text(actual), Text(expected))

// A small world: map templates, skies, the dead line, the match frame with a player and targets,
// and the HUD (for its clock flag). The match components do not run: only their fields are read.
class WorldManagerTest : public ::testing::Test {
protected:
    // Templates are built first, then the match and the HUD, then the world that refers to them.
    // The scene begins only when all of it is wired.
    WorldManagerTest() {
        qv::Time::Reset();
        qv::Input::Reset();
        // Map 1: the tintable ground first, then plain scenery, a particle, a sprite and a skinned mesh.
        qv::Node* m1 = scene.CreateAssetNode("Map1");
        // Sibling order matters here: the tintable shading is learnt from the first material that
        // has it, and this one comes before all the plain ones.
        Mesh(m1, "Plane", "Lit/DiffuseTint");
        qv::Node* farm = scene.CreateNode("Zhuangyuan", m1);
        Mesh(farm, "Sky", "Lit/Diffuse");
        Mesh(farm, "yuanjing(1)", "Lit/Diffuse");
        Mesh(m1, "Smoke", "Particle/AlphaBlend");
        scene.CreateNode("Sign", m1)->AddComponent<qv::SpriteRenderer>()->SetColor(kAuthored);
        scene.CreateNode("Flag", m1)->AddComponent<qv::SkinnedMeshRenderer>()->material.color = kAuthored;
        // Map 2: authored off the origin, to see the copy put back at it.
        qv::Node* m2 = scene.CreateAssetNode("Map2");
        m2->localPosition = {5, 1, 2};
        m2->SetLocalEulerAngles({0, 90, 0});
        m2->localScale = {2, 2, 2};
        Mesh(m2, "Plane", "Lit/DiffuseTint");
        // Map 3: a particle and a plain material met before any tintable one.
        qv::Node* m3 = scene.CreateAssetNode("Map3");
        Mesh(m3, "Snow", "Particle/AlphaBlend");
        Mesh(m3, "Ground", "Lit/Diffuse");
        Mesh(m3, "Lamp", "Lit/DiffuseTint");
        Mesh(m3, "Shed", "Lit/Diffuse");

        qv::Node* gmNode = scene.CreateNode("GameManager");
        gm = Disabled<_GameManager>(gmNode);
        targets = scene.CreateNode("TargetParent");
        // Two parts that differ only in name: Board takes the world's tint, while Red is the
        // exception tested below.
        Mesh(targets, "Board", "Lit/Diffuse");
        Mesh(targets, "Red", "Lit/Diffuse");
        gm->TargetParent = targets;
        qv::Node* playerNode = scene.CreateNode("Player");
        gm->player = Disabled<Player>(playerNode);
        Mesh(playerNode, "Bow", "Lit/Diffuse");
        scene.CreateNode("Hand", playerNode)->AddComponent<qv::SkinnedMeshRenderer>();
        hud = Disabled<UIPVEFightPanel>(scene.CreateNode("HUD"));

        qv::Node* worldParent = scene.CreateNode("WorldParent");
        world = scene.CreateNode("WorldManager", worldParent)->AddComponent<WorldManager>();
        world->WorldMapList = {m1, m2, m3};
        for (int t = 1; t <= 5; ++t) {
            auto* sky = scene.CreateAssetNode("Sky" + std::to_string(t))->AddComponent<qv::SkyMaterial>();
            world->SkyBoxMaterialList.push_back(sky);
        }
        deadLine = scene.CreateNode("DeadLine", worldParent);
        deadLine->SetActive(false);
        world->DeadLine = deadLine;
        // Comes last, so the lists, the dead line and the match fields are already filled when the
        // scene starts.
        scene.Begin();
    }
    ~WorldManagerTest() override {
        // The current sky points to a component of this fixture's scene. It is cleared here
        // because the scene is destroyed right after this body, and the pointer would otherwise
        // dangle into the next test.
        qv::SkyMaterial::SetCurrent(nullptr);
        qv::Time::Reset();
    }

    qv::MeshRenderer* Mesh(qv::Node* parent, const std::string& name, const std::string& shader) {
        auto* r = scene.CreateNode(name, parent)->AddComponent<qv::MeshRenderer>();
        r->material.shader = shader;
        // Each mesh starts in the same authored colour, so any tint shows up as a change.
        r->material.color = kAuthored;
        return r;
    }
    template <class T>
    T* Disabled(qv::Node* n) {
        // Switched off before it is attached, so the component is never enabled inside the scene.
        // The node takes ownership, and the returned pointer is only borrowed.
        auto c = std::make_unique<T>();
        c->SetEnabled(false);
        return static_cast<T*>(n->AddComponent(std::move(c)));
    }
    // Writes the match's stage data before calling the world, so the two agree when a frame runs.
    // It runs no frame itself: materials keep their old colours until Frames is called.
    void Stage(int map, int type) {
        gm->NowStageData.StageMap = map;
        gm->NowStageData.StageType = type;
        world->SetWorldMap(map);
        world->SetSkyBox(type);
    }
    // Each frame is 1/60 s, so 60 of them make one second of fade.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60);
    }
    // Looks in the copy now in play, not in the template. Results must not be kept across a change
    // of map, since the copy is replaced.
    qv::Node* InMap(const std::string& path) const { return world->NowWorldMap->Find(path); }
    qv::Material& Mat(const std::string& path) const { return InMap(path)->GetComponent<qv::MeshRenderer>()->material; }
    qv::Material& Target(const std::string& name) const {
        return targets->Find(name)->GetComponent<qv::MeshRenderer>()->material;
    }

    // Owns the nodes and components that the raw pointers below refer to.
    qv::Scene scene;
    _GameManager* gm = nullptr;
    qv::Node* targets = nullptr;
    UIPVEFightPanel* hud = nullptr;
    WorldManager* world = nullptr;
    qv::Node* deadLine = nullptr;
};

TEST_F(WorldManagerTest, AMapStaysWhileTheNumberStaysAndIsCopiedToTheOrigin) {
    EXPECT_COLOR(world->BasicWorldColor, qv::Color::Clear());
    world->SetWorldMap(3);
    qv::Node* first = world->NowWorldMap.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Map3");
    EXPECT_EQ(first->parent(), world->node());
    Frames(1);
    // Asking for the number already in play must keep the very same copy, which the pointer
    // comparison below proves.
    world->SetWorldMap(3); // the next stage on the same map
    Frames(1);
    EXPECT_EQ(world->NowWorldMap.get(), first);
    EXPECT_EQ(world->node()->childCount(), 1);

    world->SetWorldMap(2);
    Frames(1);
    EXPECT_EQ(world->node()->childCount(), 1) << "the old map is removed";
    qv::Node* second = world->NowWorldMap.get();
    EXPECT_EQ(second->name, "Map2");
    // The template sits at (5, 1, 2), turned by 90 degrees and doubled in size; the copy must take
    // over none of that.
    EXPECT_EQ(second->localPosition, qv::Vec3(0, 0, 0));
    EXPECT_EQ(second->localScale, qv::Vec3(1, 1, 1));
    EXPECT_EQ(second->localEulerAngles(), qv::Vec3(0, 0, 0));

    qv::LogCapture log;
    world->SetWorldMap(7);
    EXPECT_TRUE(log.Contains("no world map 7")) << "a number with no template says so";
    Frames(1);
    EXPECT_EQ(world->NowWorldMap.get(), second) << "and changes nothing";
    // The number must stay with the map still shown; if it moved to 7, it would no longer describe
    // the copy in play.
    EXPECT_EQ(world->NowWorldMapID, 2);
}

// Maps not read yet are read when a stage first needs them, once each.
TEST_F(WorldManagerTest, AMapNotReadYetIsReadOnFirstUseOnly) {
    qv::Node* second = world->WorldMapList[1].get();
    // Empties the entry for map 2, as if it had not been read. The node itself stays in the scene,
    // so the loader below can hand it back.
    world->WorldMapList[1] = nullptr;
    std::vector<int> asked;
    // The loader receives the map number, not the list index, and each request is recorded.
    world->LoadWorldMap = [&](int m) {
        asked.push_back(m);
        return m == 2 ? second : nullptr;
    };
    Stage(1, 1);
    Stage(2, 1);
    ASSERT_NE(world->NowWorldMap.get(), nullptr);
    EXPECT_EQ(world->NowWorldMapID, 2);
    // Going back and forth makes map 2 needed a second time. By then its list entry is filled, so
    // the loader isn't asked again. No frames run, so building ahead plays no part.
    Stage(1, 1);
    Stage(2, 1);
    EXPECT_EQ(asked, (std::vector<int>{2}));
}

// The map after the one in play is built a slice a frame while the stage runs, so the stage that
// needs it starts without building it; a map with no template is given up, not retried each frame.
TEST_F(WorldManagerTest, TheNextMapIsBuiltAheadASliceAFrameAndTakenOnceWhole) {
    qv::Node* second = world->WorldMapList[1].get();
    world->WorldMapList[1] = nullptr;
    world->WorldMapList[2] = nullptr;
    std::vector<int> slices, asked;
    // Returns true once the map needs no more slices: for map 2 on its third call, since the
    // current call is already counted, and for map 3 on its first.
    world->BuildWorldMapAhead = [&](int m, long budget) {
        EXPECT_GT(budget, 0);
        slices.push_back(m);
        return m == 3 || std::count(slices.begin(), slices.end(), 2) == 3;
    };
    world->LoadWorldMap = [&](int m) {
        asked.push_back(m);
        return m == 2 ? second : nullptr;
    };
    Stage(1, 1);
    // Two frames give two slices of the three needed, so the list entry must still be empty.
    Frames(2);
    EXPECT_EQ(world->WorldMapList[1].get(), nullptr) << "not whole yet";
    // Far more frames than needed: the third slice completes map 2, it is fetched once through
    // LoadWorldMap, and the other nine frames must ask for nothing.
    Frames(10);
    EXPECT_EQ(slices, (std::vector<int>{2, 2, 2})) << "one slice a frame, of the next map only";
    EXPECT_EQ(asked, (std::vector<int>{2}));
    EXPECT_EQ(world->WorldMapList[1].get(), second);
    // Map 2 now comes from the list, and map 3 becomes the next one to build. Its loader returns
    // null, so the remaining frames must not ask for it again.
    Stage(2, 1);
    Frames(5);
    EXPECT_EQ(world->NowWorldMap->name, "Map2");
    EXPECT_EQ(slices, (std::vector<int>{2, 2, 2, 3})) << "then the one after it, which has none";
    EXPECT_EQ(asked, (std::vector<int>{2, 3})) << "nor to read";
}

TEST_F(WorldManagerTest, AZombieHuntOnMap1DarkensTheWorldHidesItsSkyPropsAndShowsTheDeadLine) {
    Stage(1, 2);
    EXPECT_TRUE(deadLine->activeSelf());
    EXPECT_EQ(qv::SkyMaterial::Current(), world->SkyBoxMaterialList[1].get());
    EXPECT_COLOR(qv::SkyMaterial::Current()->GetColor("_Tint"), kGrey);
    EXPECT_COLOR(Mat("Zhuangyuan/Sky").color, kAuthored) << "tinted on the next frame, not at once";
    Frames(1);
    // The props are hidden by a zero scale, not by switching them off, so they are still found and
    // tinted below.
    for (const char* prop : {"Zhuangyuan/Sky", "Zhuangyuan/yuanjing(1)"})
        EXPECT_EQ(InMap(prop)->localScale, qv::Vec3(0, 0, 0)) << prop;
    for (const char* part : {"Plane", "Zhuangyuan/Sky", "Smoke"}) EXPECT_COLOR(Mat(part).color, kZombie) << part;
    EXPECT_COLOR(InMap("Sign")->GetComponent<qv::SpriteRenderer>()->color(), kZombie);
    EXPECT_COLOR(InMap("Flag")->GetComponent<qv::SkinnedMeshRenderer>()->material.color, kZombie);
    // The player and the targets stand outside the map copy but must take the same tint.
    EXPECT_COLOR(gm->player->node()->Find("Bow")->GetComponent<qv::MeshRenderer>()->material.color, kZombie);
    EXPECT_COLOR(gm->player->node()->Find("Hand")->GetComponent<qv::SkinnedMeshRenderer>()->material.color, kZombie);
    EXPECT_COLOR(Target("Board").color, kZombie);
    // The ground taught the tintable shading; plain diffuse met later is switched to it.
    EXPECT_EQ(Mat("Zhuangyuan/Sky").shader, "Lit/DiffuseTint");
    EXPECT_EQ(Target("Board").shader, "Lit/DiffuseTint");

    // The same map number keeps the same copy, so the scale and colour changed by the hunt have to
    // be undone on it.
    Stage(1, 1); // the next stage, a score stage on the same map
    EXPECT_FALSE(deadLine->activeSelf());
    EXPECT_EQ(qv::SkyMaterial::Current(), world->SkyBoxMaterialList[0].get());
    Frames(1);
    for (const char* prop : {"Zhuangyuan/Sky", "Zhuangyuan/yuanjing(1)"})
        EXPECT_EQ(InMap(prop)->localScale, qv::Vec3(1, 1, 1)) << prop;
    for (const char* part : {"Plane", "Zhuangyuan/Sky"}) EXPECT_COLOR(Mat(part).color, kWhite) << part;
    EXPECT_COLOR(Target("Board").color, kWhite);
}

TEST_F(WorldManagerTest, ATargetPartNamedRedKeepsItsGreyAndItsShading) {
    // Starts with the dark type and then changes twice, so Red is checked both on a first tint and
    // on later ones. It was authored in another colour, so its grey is written by the tint and not
    // simply left alone.
    for (int type : {2, 1, 3}) {
        Stage(1, type);
        Frames(1);
        EXPECT_COLOR(Target("Red").color, kGrey) << "stage type " << type;
        EXPECT_EQ(Target("Red").shader, "Lit/Diffuse") << "stage type " << type;
        EXPECT_COLOR(Target("Board").color, world->WorldColor) << "stage type " << type;
    }
}

// Particles take half the world colour, alpha included, but only once the tintable shading is
// known; until then plain diffuse materials are not switched either. A later re-tint catches up.
TEST_F(WorldManagerTest, ParticlesTakeHalfTheTintOnceTheTintableShadingIsKnown) {
    // Map 3 is met in the order Snow, Ground, Lamp, Shed. Lamp is the first tintable material, so
    // Snow and Ground are passed too early and only Shed is switched.
    Stage(3, 1);
    Frames(1);
    EXPECT_FALSE(Mat("Snow").HasColor("_TintColor")) << "met before the tintable shading";
    EXPECT_EQ(Mat("Ground").shader, "Lit/Diffuse");
    EXPECT_EQ(Mat("Shed").shader, "Lit/DiffuseTint");
    // The plain colour doesn't depend on the shading being known: all four parts get it on the
    // first pass.
    for (const char* part : {"Snow", "Ground", "Lamp", "Shed"}) EXPECT_COLOR(Mat(part).color, kWhite) << part;

    Stage(3, 2); // any re-tint
    Frames(1);
    // Half of each channel, alpha included: blue goes from 118/255 to 59/255 and alpha from 1 to
    // 0.5.
    EXPECT_COLOR(Mat("Snow").GetColor("_TintColor"), (qv::Color{kZombie.r / 2, kZombie.g / 2, kZombie.b / 2, 0.5f}));
    EXPECT_EQ(Mat("Ground").shader, "Lit/DiffuseTint");

    Stage(1, 1);
    Frames(1);
    EXPECT_COLOR(Mat("Smoke").GetColor("_TintColor"), (qv::Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_COLOR(Mat("Smoke").color, kWhite);
}

TEST_F(WorldManagerTest, TheClearedHuntFadesToGreyAndStandsStillWhileTheClockIsHeld) {
    Stage(1, 2);
    Frames(1);
    // A third of a second would show clearly if the fade ran before the hunt is cleared.
    Frames(20); // a hunt not yet cleared does not fade
    EXPECT_COLOR(world->WorldColor, kZombie);

    gm->_GameZombieState = GameZombieState::Clear;
    hud->TimePause = true;
    Frames(30);
    EXPECT_COLOR(world->WorldColor, kZombie) << "held clock: no fade";
    EXPECT_COLOR(world->SkyBoxColor, kGrey);

    hud->TimePause = false;
    Frames(1);
    // The world colour moves by 0.2 a second towards 0.4 grey, so by about 0.0033 a frame; blue
    // starts above 0.4 and goes down. The sky moves faster, at 0.5 a second.
    const float step = 0.2f / 60;
    EXPECT_NEAR(world->WorldColor.r, kZombie.r + step, 1e-6);
    EXPECT_NEAR(world->WorldColor.g, kZombie.g + step, 1e-6);
    EXPECT_NEAR(world->WorldColor.b, kZombie.b - step, 1e-6);
    EXPECT_NEAR(world->SkyBoxColor.r, 0.5f + 0.5f / 60, 1e-6);
    EXPECT_COLOR(qv::SkyMaterial::Current()->GetColor("_Tint"), world->SkyBoxColor);
    EXPECT_COLOR(Mat("Plane").color, kZombie) << "the new tint shows on the next frame";
    // Kept because the materials lag one frame behind: after the next frame they must show this
    // value, not the newer WorldColor.
    const qv::Color afterOne = world->WorldColor;
    Frames(1);
    EXPECT_COLOR(Mat("Plane").color, afterOne);

    hud->TimePause = true;
    const qv::Color held = world->WorldColor;
    Frames(10);
    EXPECT_COLOR(world->WorldColor, held);

    hud->TimePause = false;
    // With the two fade frames above this makes 60, so the sky has gone from 0.5 to 1. Red is at
    // 0.188 + 0.2 = 0.388, still short of 0.4.
    Frames(58); // one second of fade
    EXPECT_COLOR(world->SkyBoxColor, kWhite) << "the sky is full bright after 1 s";
    EXPECT_LT(world->WorldColor.r, 0.4f) << "red, the farthest channel, needs 1.06 s";
    // Frame 64 would take red to about 0.4016, so this also proves that the fade stops at 0.4 and
    // doesn't overshoot.
    Frames(4);
    EXPECT_COLOR(world->WorldColor, (qv::Color{0.4f, 0.4f, 0.4f, 1}));
    Frames(1);
    EXPECT_COLOR(Mat("Plane").color, (qv::Color{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_COLOR(qv::SkyMaterial::Current()->GetColor("_Tint"), kWhite);
}

TEST_F(WorldManagerTest, ASkyNumberWithNoSkyIsReportedAndLeavesTheSky) {
    Stage(1, 1);
    qv::LogCapture log;
    world->SetSkyBox(9);
    EXPECT_TRUE(log.Contains("no sky for stage type 9"));
    // Neither the sky nor the tint may change for a number outside the list, so the stage keeps
    // the look it had.
    EXPECT_EQ(qv::SkyMaterial::Current(), world->SkyBoxMaterialList[0].get());
    EXPECT_COLOR(world->WorldColor, kWhite) << "an unknown type keeps the tint";
}

} // namespace
