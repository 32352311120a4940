// The target side of a hit: joining the stage, the reactions, the hit sounds, the shatter,
// and the small helpers around them (the trail's overlap list, the timed destroy).
#include "game/hits/HitsFixture.h"

#include <set>

#include "Games/ArrowLine.h"
#include "Games/Chips.h"
#include "Manager/ConfigureManager.h"
#include "Manager/WorldManager.h"
#include "Tools/DestroyByTime.h"
#include "tween/Tween.h"

using hitstest::HitsTest;

namespace {

// Adds nothing to HitsTest; it gives these tests their own suite name on the same stage.
class TargetReactions : public HitsTest {};

// The holder at (1, 2, 3) and the local offset (1, 0, 0) put the target at (2, 2, 3) in the world.
// Joining the stage changes its parent, so its local position has to be worked out anew for the
// world position to hold.
TEST_F(TargetReactions, TargetsJoinTheStageKeepingTheirPlace) {
    qv::Node* holder = scene.CreateNode("Layout");
    holder->localPosition = {1, 2, 3};
    qv::Node* a = scene.CreateNode("Target_7", holder);
    a->localPosition = {1, 0, 0};
    auto* t = a->AddComponent<TargetPrefab>();
    t->Shooted = true; // a template's leftover
    scene.Begin();
    Frames(1);
    EXPECT_EQ(a->parent(), targetParent);
    EXPECT_NEAR(glm::distance(a->position(), qv::Vec3(2, 2, 3)), 0, 1e-5f);
    EXPECT_FALSE(t->Shooted);
    ASSERT_EQ(game->TargetList.size(), 1u);
    EXPECT_EQ(game->TargetList[0].get(), t);
}

TEST_F(TargetReactions, FinishingReactionsActOnce) {
    // Each row calls one reaction through a member pointer on a fresh target. With SetBaby set,
    // ShootToDead must leave Shooted false, so the target still counts as unfinished after the
    // first hit.
    struct Case {
        const char* what;
        void (TargetPrefab::*react)();
        bool setBaby;
        bool shootedAfter;
    } cases[] = {
        {"AnimalDead", &TargetPrefab::AnimalDead, false, true},
        {"ShootHostage", &TargetPrefab::ShootHostage, false, true},
        {"ShootToDead", &TargetPrefab::ShootToDead, false, true},
        {"ShootToDead, nesting", &TargetPrefab::ShootToDead, true, false},
    };
    scene.Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::Node* n = scene.CreateNode("Target_25");
        auto* t = n->AddComponent<TargetPrefab>();
        t->SetBaby = c.setBaby;
        // The target's first run clears Shooted, so it has to happen before the reaction sets the
        // flag.
        Frames(1);
        (t->*c.react)();
        EXPECT_EQ(t->Shooted, c.shootedAfter);
        // A finished target ignores the reaction: it stays as it is.
        t->Shooted = true;
        (t->*c.react)();
        EXPECT_TRUE(t->Shooted);
    }
}

TEST_F(TargetReactions, ARingTipsBackKeepingItsHeading) {
    qv::Node* n = scene.CreateNode("Target_6");
    n->SetLocalEulerAngles({0, 30, 0});
    auto* t = n->AddComponent<TargetPrefab>();
    t->ScoringRing = true;
    scene.Begin();
    Frames(1);
    // This tween lasts 10 s and the test runs 20 frames, a third of a second. Left running, it
    // would still be carrying x away from 0 when the position is checked below.
    qv::DOLocalMoveX(n, 5, 10); // its motion, stopped by the reaction
    t->ScoringRingToDead();
    Frames(20);
    const qv::Vec3 e = n->localEulerAngles();
    EXPECT_NEAR(e.x, 80, 1e-3f);
    EXPECT_NEAR(e.y, 30, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_FLOAT_EQ(n->localPosition.x, 0);
}

TEST(TargetHitSound, TheSoundFollowsTheTargetsName) {
    // Names are matched whole, and nullopt means no sound. Target_1 has a sound while Target_12
    // has none, and the suffix in Target_7(1) is enough to lose the one Target_7 has, so matching
    // by prefix would fail here.
    const std::pair<const char*, std::optional<AudioEnum>> table[] = {
        {"Target_21", AudioEnum::射中犀牛音效},
        {"Target_22", AudioEnum::射中熊音效},
        {"Target_27", AudioEnum::射中熊音效},
        {"Target_23", AudioEnum::射中兔子音效},
        {"Target_24", AudioEnum::射中狮子音效},
        {"Target_25", AudioEnum::射中鹿音效},
        {"Target_26", AudioEnum::射中老鹰音效},
        {"Target_7", AudioEnum::射中木板的音效},
        {"Target_43", AudioEnum::射中木板的音效},
        {"Target_4", AudioEnum::射中水果的音效},
        {"Target_31", AudioEnum::射中水果的音效},
        {"Target_1", AudioEnum::射中酒瓶的音效},
        {"Target_3", AudioEnum::射中酒瓶的音效},
        {"Target_14", AudioEnum::射中盘子的音效},
        {"Target_20", AudioEnum::射中盘子的音效},
        {"Target_6", std::nullopt},
        {"Target_12", std::nullopt},
        {"Target_7(1)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, sound] : table) EXPECT_EQ(TargetPrefab::HitSound(name), sound) << name;
}

// --- the shatter -----------------------------------------------------------------------------

class Shatter : public HitsTest {
protected:
    // A set of three pieces around a core at (0, 1, 0) over a ground, one piece inactive, one nested.
    Chips* Set() {
        // A box 1 high centred at -0.5 has its top at y = 0, one unit below the set's root, which
        // leaves the pieces room to fall.
        qv::Node* ground = scene.CreateNode("Plane");
        ground->localPosition = {0, -0.5f, 0};
        ground->AddComponent<qv::BoxCollider>()->size = {40, 1, 40};
        qv::Node* root = scene.CreateNode("ChipsFor3");
        root->localPosition = {0, 1, 0};
        // Places the piece by world position after parenting it, so the nested Chip is given in
        // the same coordinates as the pieces directly under the root.
        auto piece = [&](const std::string& name, qv::Node* parent, qv::Vec3 at) {
            qv::Node* p = scene.CreateNode(name, parent);
            p->SetPosition(at);
            p->AddComponent<qv::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
            p->AddComponent<qv::MeshFilter>();
            p->AddComponent<qv::MeshRenderer>();
            return p;
        };
        qv::Node* left = piece("Left", root, {-0.2f, 1, 0});
        piece("Right", root, {0.2f, 1, 0});
        piece("Chip", left, {-0.2f, 1.3f, 0});
        // Inactive before the first run, so it must stay out of ChipList; the counts in the tests
        // below depend on that.
        piece("Spare", root, {0, 1, 0.3f})->SetActive(false);
        auto* chips = root->AddComponent<Chips>();
        // The shatter's settings live on a separate node. The colour given here is the one the
        // pieces' materials are expected to take.
        qv::Node* config = scene.CreateNode("Config");
        config->AddComponent<ConfigureManager>()->ChipsBoomPower = 2;
        config->AddComponent<WorldManager>()->WorldColor = {0.2f, 0.4f, 0.6f, 1};
        return chips;
    }
};

TEST_F(Shatter, PiecesFallApartFromTheCoreAndTheSetGoesAfterTwoSeconds) {
    Chips* chips = Set();
    qv::Node* root = chips->node();
    scene.Begin();
    Frames(1);
    ASSERT_EQ(chips->ChipList.size(), 3u) << "the active nodes below the root, filled at first run";
    // The root stands at (0, 1, 0), midway between Left and Right, so a push from it drives those
    // two in opposite directions along x. It has to be set before the shatter starts.
    chips->TargetMass = root;
    chips->BeginByCollider(true);
    // Plain pointers are enough here because they are last read after 12 frames, long before the
    // set and its pieces are destroyed.
    std::vector<qv::Node*> pieces;
    for (auto& r : chips->ChipList) pieces.push_back(r.get());
    for (qv::Node* p : pieces) {
        SCOPED_TRACE(p->name);
        auto* body = p->GetComponent<qv::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
        EXPECT_EQ(body->mass, 1);
        EXPECT_EQ(body->drag, 0);
        EXPECT_EQ(body->angularDrag, 0);
        EXPECT_EQ(p->layer, 13) << "pieces of a nesting target";
        EXPECT_EQ(p->GetComponent<qv::MeshRenderer>()->material.color, (qv::Color{0.2f, 0.4f, 0.6f, 1}));
    }
    // Taken before any frame runs, while the sphere still exists. The Ref reads as absent once the
    // node is destroyed, so it can be tested afterwards where a plain pointer would dangle.
    const qv::Ref<qv::Node> sphere(scene.FindAnywhere("sphere"));
    ASSERT_TRUE(sphere);
    // Twelve frames are 0.2 s, twice the sphere's life, and give the pieces time to travel.
    Frames(12);
    EXPECT_FALSE(sphere) << "the swelling sphere is gone after its 0.1 s";
    // Left began at x = -0.2, so it must have moved at least 0.2 outwards.
    EXPECT_LT(pieces[0]->position().x, -0.4f) << "pushed out to the left";
    // Index 2 is Right because the list runs depth first: Left, then its child Chip, then Right.
    // Changing the order of the pieces in Set would break these indices.
    EXPECT_GT(pieces[2]->position().x, 0.4f) << "and to the right";
    const qv::Ref<qv::Node> set(root);
    Frames(100); // 1.87 s after the shatter
    EXPECT_TRUE(set);
    Frames(10); // 2.03 s
    EXPECT_FALSE(set);
}

TEST_F(Shatter, OrdinaryPiecesGoToLayerZeroAndTheCoreIsAuthored) {
    Chips* chips = Set();
    // The core is a child of the set, so copying the set copies it too, and the copy's TargetMass
    // must lead to the new Mass and not to this one.
    qv::Node* core = scene.CreateNode("Mass", chips->node());
    chips->TargetMass = core;
    // A copy of the set points at its own core.
    scene.Begin();
    qv::Node* copy = qv::Instantiate(chips->node());
    auto* copied = copy->GetComponent<Chips>();
    EXPECT_EQ(copied->TargetMass.get(), copy->Find("Mass"));
    // No frame has run since the copy was made, so its first run has not yet filled the list.
    EXPECT_TRUE(copied->ChipList.empty());
    copied->BeginByCollider();
    for (auto& r : copied->ChipList) EXPECT_EQ(r->layer, 0) << r->name;
    // The four are Left, Chip, Right and Mass; the inactive Spare is left out.
    EXPECT_EQ(copied->ChipList.size(), 4u) << "filled by the shatter itself: the core is a node below too";
}

// --- helpers -------------------------------------------------------------------------------

TEST_F(TargetReactions, DestroyByTimeGoesInTheFirstFrameAfterItsTime) {
    // The rows fit a clock that reads zero in the node's first frame. The third frame then reads
    // 0.5 s, which removes the 0.5 row but not the 0.6 one; that goes in the fourth, at 0.75 s.
    // Steps of 0.25 are exact in floating point, so the equal case does not hang on rounding.
    struct Case {
        float destroyTime;
        int framesAlive; // at 0.25 s a frame
    } cases[] = {{0, 0}, {0.5f, 2}, {0.6f, 3}};
    scene.Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyTime);
        qv::Node* n = scene.CreateNode("Coin");
        n->AddComponent<DestroyByTime>()->destroyTime = c.destroyTime;
        const qv::Ref<qv::Node> ref(n);
        Frames(c.framesAlive, 0.25f);
        EXPECT_TRUE(ref);
        Frames(1, 0.25f);
        EXPECT_FALSE(ref);
    }
}

TEST_F(TargetReactions, TheTrailListsEachOverlapOnceUntilItMoves) {
    qv::Node* arrow = Shoot({0, 0, 0})->node();
    // With the flight switched off the arrow stays put until the test moves it, and the trail, its
    // child, keeps overlapping the same two spheres.
    arrow->GetComponent<hitstest::Flight>()->SetEnabled(false);
    qv::Node* trail = scene.CreateNode("Line", arrow);
    trail->AddComponent<qv::BoxCollider>()->isTrigger = true;
    auto* line = trail->AddComponent<ArrowLine>();
    qv::Node* a = scene.CreateNode("A");
    a->localPosition = {0.3f, 0, 0};
    a->AddComponent<qv::SphereCollider>()->radius = 0.1f;
    qv::Node* b = scene.CreateNode("B");
    b->localPosition = {-0.3f, 0, 0};
    b->AddComponent<qv::SphereCollider>()->radius = 0.1f;
    scene.Begin();
    // Ten frames of unbroken overlap must still leave one entry for each sphere.
    Frames(10);
    ASSERT_EQ(line->TriggerList.size(), 2u);
    // Compared as a set because the order in which the overlaps are reported does not matter.
    const std::set<qv::Node*> listed{line->TriggerList[0].get(), line->TriggerList[1].get()};
    EXPECT_EQ(listed, (std::set<qv::Node*>{a, b}));
    // A gone entry reads absent; the other one is not listed twice.
    qv::DestroyImmediate(a);
    Frames(2);
    EXPECT_EQ(line->TriggerList.size(), 2u);
    // Either slot may have held A, so the check asks just that the two are not both present. The
    // size above shows that the dead entry keeps its place.
    EXPECT_FALSE(line->TriggerList[0] && line->TriggerList[1]);
    // At z = 50 the trail is far from B, so nothing refills the list once the move has cleared it.
    arrow->localPosition = {0, 0, 50};
    Frames(1);
    EXPECT_TRUE(line->TriggerList.empty()) << "a move starts a new list";
}

} // namespace
