// Shots at the shipped target templates and shatter sets, through the catalogue.
#include "game/Data/DataFixture.h"
#include "game/hits/HitsFixture.h"

#include "Games/Chips.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"

namespace {

class AuthoredTargets : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        qv::PhysicsSystem::Install(*scene);
        config->ChipsBoomPower = 0.5f;
        scene->Begin();
    }
    qv::Node* Place(const std::string& name, qv::Vec3 at) {
        qv::Node* t = scene->Instantiate(dm->GetTargetPrefabByName(name), targetParent);
        t->name = name;
        t->localPosition = at;
        return t;
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const std::string& m : capture.messages)
            if (m.rfind("Arrow: ShootEnd(", 0) == 0) out.push_back(m);
        return out;
    }
    qv::LogCapture capture;
};

TEST_F(AuthoredTargets, TheRingsCentreScoresTen) {
    Place("Target_44", {0, -1.7f, 10}); // its face stands 1.7 above its root
    Frames(2);
    Arrow* arrow = hitstest::MakeArrow(*scene, capture, {0, 0, 0}, true);
    Frames(15);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), hitstest::Request(true, 10, 0, 0, 0));
    EXPECT_EQ(arrow->node()->parent()->name, "Target_44");
}

TEST_F(AuthoredTargets, ABottleShattersIntoFallingPiecesThatGoAfterTwoSeconds) {
    qv::Node* bottle = Place("Target_1", {0, -0.3f, 10});
    Frames(2);
    hitstest::MakeArrow(*scene, capture, {0, 0, 0});
    Frames(8);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), hitstest::Request(false, 0, 0, 0, 0));
    EXPECT_TRUE(bottle->GetComponent<TargetPrefab>()->Shooted);
    for (auto* r : bottle->GetComponentsInChildren<qv::MeshRenderer>()) {
        if (r->node()->name == "Model") continue; // the stuck arrow's own
        EXPECT_FALSE(r->enabled()) << r->node()->name;
    }
    qv::Node* set = targetParent->Find("ChipsFor1");
    ASSERT_NE(set, nullptr);
    auto* chips = set->GetComponent<Chips>();
    ASSERT_FALSE(chips->ChipList.empty());
    // The pieces are the modelled shards, each sized on its own, drawing and colliding as its own
    // triangles (a mesh collider on a shared model part would collide with nothing).
    for (const auto& ref : chips->ChipList) {
        const qv::Mesh& m = ref->GetComponent<qv::MeshFilter>()->mesh;
        EXPECT_EQ(m.model.rfind("Shards#", 0), 0u) << ref->name;
        EXPECT_GE(m.vertices.size(), 8u) << ref->name;
        EXPECT_EQ(m.indices.size() % 3, 0u) << ref->name;
    }
    qv::Node* piece = chips->ChipList.front().get();
    const float startY = piece->position().y;
    Frames(30);
    EXPECT_LT(piece->position().y, startY - 0.5f) << "falls";
    const qv::Ref<qv::Node> ref(set);
    Frames(100);
    EXPECT_FALSE(ref);
}

} // namespace
