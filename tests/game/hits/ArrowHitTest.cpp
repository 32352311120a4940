// What an arrow's contacts mean: misses, rings, plain targets, balloons, fragile and nesting
// targets, animals and hostage scenes, with real physics and a swept arrow.
#include "game/hits/HitsFixture.h"

#include "Games/TargetAnimation.h"

using hitstest::HitsTest;
using hitstest::Request;

namespace {

// A target with a score and no special flags; tests switch on the flags they need.
TargetPrefabData Plain(int score) {
    TargetPrefabData d;
    d.Score = score;
    return d;
}

// Request builds the expected text of one scoring request. As used below, its arguments are: true
// when the arrow ends stuck in a target and false when the target shatters or the shot misses,
// then the ring band, the animal group, the hostage code and the plain score.
class ArrowHit : public HitsTest {};

TEST_F(ArrowHit, RingBandsTouchedWithinTheWaitScoreTheBestAndOnlyAfterIt) {
    TargetPrefabData ring;
    ring.ScoringRing = true;
    ring.Score = 7; // a ring scores by its bands, never by Score
    qv::Node* root = Target("Target_6", {0, 0, 9}, ring);
    Shape(root, "8", {0, 0, 0});
    Shape(root, "9", {0, 0, 0.03f});
    Shape(root, "10", {0, 0, 0.06f});
    Arrow* arrow = Shoot({0, 0, 0}, true);
    scene.Begin();
    Frames(5); // 2.5 units a frame: the fourth frame's step sweeps through all three bands
    EXPECT_EQ(arrow->node()->parent(), root) << "stuck in the ring";
    EXPECT_EQ(arrow->CollisionGaList.size(), 3u);
    EXPECT_TRUE(Requests().empty()) << "scored only after the 0.1 s wait";
    // Contact came in the fourth frame. 11 frames in all leave seven after it, about 0.117 s,
    // which is past the wait.
    Frames(6);
    ASSERT_FALSE(Requests().empty());
    // The best band counts, 10, not the sum of 8, 9 and 10.
    EXPECT_EQ(Requests().front(), Request(true, 10, 0, 0, 0));
    EXPECT_TRUE(arrow->TargetPrefabList.empty()) << "rings never enter the target list";
    EXPECT_FALSE(root->GetComponent<TargetPrefab>()->Shooted) << "a ring takes the next arrow";
    // Every band touched carries an impact mark on its surface.
    for (const char* band : {"8", "9", "10"}) EXPECT_NE(root->Find(band)->Find("Hit"), nullptr) << band;
}

TEST_F(ArrowHit, ABalloonThenABoardScoreOnceEachAndTheArrowSticksInTheBoard) {
    TargetPrefabData balloon = Plain(2);
    balloon.Balloon = true;
    qv::Node* b = Target("Target_4", {0, 0, 5}, balloon);
    Shape(b, "Skin", {0, 0, 0}, {1, 1, 0.5f});
    qv::Node* board = Target("Target_7", {0, 0, 10}, Plain(3));
    Shape(board, "Wood", {0, 0, 0});
    Backstop("Air", {0, 0, 30});
    Arrow* arrow = Shoot({0, 0, 0});
    scene.Begin();
    Frames(20);
    // One request carries both scores, 2 + 3 = 5; a second request would make the vectors differ.
    EXPECT_EQ(Requests(), (std::vector<std::string>{Request(true, 0, 0, 0, 5)}));
    EXPECT_TRUE(b->GetComponent<TargetPrefab>()->Shooted) << "popped";
    EXPECT_FALSE(board->GetComponent<TargetPrefab>()->Shooted) << "plain boards keep taking arrows";
    EXPECT_EQ(arrow->node()->parent(), board);
    EXPECT_EQ(arrow->UsedTargetPrefabList.size(), 2u);
    // Both joined the stage.
    EXPECT_EQ(game->TargetList.size(), 2u);
    EXPECT_EQ(board->parent(), targetParent);
}

TEST_F(ArrowHit, AFragileObjectShattersAndTheShotEndsWithoutTheCamera) {
    TargetPrefabData vase = Plain(4);
    vase.FragileCargo = true;
    qv::Node* v = Target("Target_1", {0, 0, 5}, vase);
    Shape(v, "Glass", {0, 0, 0}, {1, 1, 0.3f});
    // 20 frames cover 50 units, enough to reach z = 30, so an arrow that flew on after the vase
    // would meet this and could add a request.
    Backstop("Air", {0, 0, 30});
    scene.Begin();
    Shoot({0, 0, 0});
    Frames(20);
    EXPECT_EQ(Requests(), (std::vector<std::string>{Request(false, 0, 0, 0, 4)}));
    EXPECT_TRUE(v->GetComponent<TargetPrefab>()->Shooted);
}

TEST_F(ArrowHit, ANestingTargetScoresOncePerArrowAndComesBackForTheNext) {
    TargetPrefabData doll = Plain(3);
    doll.FragileCargo = true;
    doll.SetBaby = true;
    qv::Node* d = Target("Target_12", {0, 0, 10}, doll);
    Shape(d, "Outer", {0, 0, 0});
    Shape(d, "Inner", {0, 0, 0.3f});
    Backstop("Air", {0, 0, 30});
    scene.Begin();
    Arrow* first = Shoot({0, 0, 0});
    Frames(10);
    // Two layers stand in the arrow's path, yet the target is recorded once and scores 3, not 6.
    EXPECT_EQ(first->UsedTargetPrefabList.size(), 1u);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), Request(false, 0, 0, 0, 3));
    EXPECT_FALSE(d->GetComponent<TargetPrefab>()->Shooted) << "a layer came off; the target is live";

    // Drops the first arrow's requests so that front() below belongs to the second.
    capture.messages.clear();
    Arrow* second = Shoot({0, 0, 0});
    Frames(10);
    // The total is kept per arrow: 3 here, not 6.
    EXPECT_EQ(second->AllScore, 3);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), Request(false, 0, 0, 0, 3));
}

TEST_F(ArrowHit, AnimalsScoreTheirBestNumberedGroupAndOnlyThenFall) {
    // The shapes stand side by side, so x picks the one a straight shot hits. The expected score
    // is the number that names a node above that shape.
    struct Case {
        float x;
        int score;
        bool dead;
    } cases[] = {
        {-2, 5, true}, // the chest, under group "5" right below the root
        {0, 3, true},  // the leg, under group "3" one level deeper
        {2, 0, false}, // the antler: under no numbered group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        TargetPrefabData deer;
        deer.Animal = true;
        deer.Score = 9; // animals score by their groups only
        qv::Node* root = Target("Target_25", {0, 0, 10}, deer);
        Shape(scene.CreateNode("5", root), "Chest", {-2, 0, 0});
        Shape(scene.CreateNode("3", scene.CreateNode("Model", root)), "Leg", {0, 0, 0});
        Shape(scene.CreateNode("Antler", root), "Tip", {2, 0, 0});
        // Later cases reuse the running scene, so targets are tried both made before Begin and
        // added after it.
        if (!scene.HasBegun()) scene.Begin();
        capture.messages.clear();
        Arrow* arrow = Shoot({c.x, 0, 0}, true);
        Frames(12);
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().front(), Request(true, 0, c.score, 0, 0));
        // With no numbered group the score is 0 and the animal stays live.
        EXPECT_EQ(root->GetComponent<TargetPrefab>()->Shooted, c.dead);
        EXPECT_EQ(arrow->node()->parent(), root) << "the arrow sticks either way";
        qv::DestroyImmediate(root); // the stuck arrow goes with it
        Frames(1);
    }
}

TEST_F(ArrowHit, AHostageSceneTellsTheHostageFromTheBandit) {
    // Code 2 stands for the shape named Hostage and 1 for the one named Cateran. The plain score
    // of 6 is sent in both cases, so the code is what tells the two apart.
    struct Case {
        float x;
        int hostage;
    } cases[] = {{-1, 2}, {1, 1}};
    scene.Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostage);
        qv::Node* root = Target("Target_50", {0, 0, 10}, Plain(6));
        root->AddComponent<TargetAnimation>()->newType = NewType::人质A;
        Shape(root, "Hostage", {-1, 0, 0});
        Shape(root, "Cateran", {1, 0, 0});
        capture.messages.clear();
        Arrow* arrow = Shoot({c.x, 0, 0}, true);
        Frames(12);
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().front(), Request(true, 0, 0, c.hostage, 6));
        EXPECT_EQ(arrow->node()->parent(), root);
        EXPECT_TRUE(root->GetComponent<TargetPrefab>()->Shooted);
        qv::DestroyImmediate(root); // the stuck arrow goes with it
        Frames(1);
    }
}

TEST_F(ArrowHit, AFastArrowAtThirtyFramesASecondStopsOnAThinBoard) {
    qv::Node* board = Target("Target_11", {0, 0, 50.02f}, Plain(1));
    qv::Node* wood = Shape(board, "Wood", {0, 0, 0}, {1, 1, 0.05f});
    Backstop("Air", {0, 0, 80});
    Arrow* arrow = Shoot({0, 0, 0});
    scene.Begin();
    // The speed is 150 units a second, so a frame is 5 units here against 2.5 at sixty frames. A
    // check of end positions alone could pass from one side of the board to the other, so contact
    // has to come from the swept path.
    Frames(30, 1.0f / 30); // 5 units a frame, a hundred times the board's thickness
    EXPECT_EQ(Requests(), (std::vector<std::string>{Request(true, 0, 0, 0, 1)}));
    EXPECT_EQ(arrow->node()->parent(), board);
    qv::Node* hit = wood->Find("Hit");
    ASSERT_NE(hit, nullptr);
    // The front face is at 49.995 and the back at 50.045, so the 0.01 tolerance tells them apart.
    EXPECT_NEAR(hit->position().z, 50.02f - 0.025f, 0.01f) << "marked on the board's front face";
    EXPECT_LT(arrow->node()->position().z, 50.02f + 5.1f) << "stopped in the frame it arrived";
}

TEST_F(ArrowHit, MissesAndIgnoredContactsScoreNothing) {
    struct Case {
        const char* what;
        // Changes the setup in one way after the arrow is made and before the next frame, so that
        // the backstop is what the arrow meets.
        std::function<void(qv::Node* board, qv::Node* target, Arrow*)> setUp;
        const char* backstop;
    } cases[] = {
        {"ground", [](qv::Node* b, qv::Node*, Arrow*) { b->localPosition.x = 5; }, "Plane"},
        {"collider off", [](qv::Node* b, qv::Node*, Arrow*) { b->GetComponent<qv::BoxCollider>()->SetEnabled(false); },
         "Air"},
        {"shape inactive", [](qv::Node* b, qv::Node*, Arrow*) { b->SetActive(false); }, "Air"},
        {"target inactive", [](qv::Node*, qv::Node* t, Arrow*) { t->SetActive(false); }, "Air"},
        {"off the target layer", [](qv::Node* b, qv::Node*, Arrow*) { b->layer = 0; }, "Air"},
    };
    scene.Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::Node* target = Target("Target_7", {0, 0, 5}, Plain(3));
        qv::Node* board = Shape(target, "Wood", {0, 0, 0});
        qv::Node* back = Backstop(c.backstop, {0, 0, 20});
        Arrow* arrow = Shoot({0, 0, 0});
        c.setUp(board, target, arrow);
        capture.messages.clear();
        Frames(15);
        // A miss is still reported, once, with false and zeros.
        EXPECT_EQ(Requests(), (std::vector<std::string>{Request(false, 0, 0, 0, 0)}));
        EXPECT_TRUE(arrow->CollisionGaList.empty());
        EXPECT_EQ(arrow->node()->parent(), scene.Root());
        // The arrow is not under the target here, so it has to be destroyed on its own or it would
        // remain for the next case.
        for (qv::Node* n : {target, back, arrow->node()}) qv::DestroyImmediate(n);
        Frames(1);
    }
}

TEST_F(ArrowHit, ContactsBeforeTheShotAreIgnored) {
    qv::Node* target = Target("Target_7", {0, 0, 5}, Plain(3));
    Shape(target, "Wood", {0, 0, 0});
    Arrow* arrow = Shoot({0, 0, 0});
    // Set after Shoot and before any frame runs, so that a contact finds the arrow still
    // unreleased.
    arrow->arrowState = ArrowState::Wait;
    scene.Begin();
    Frames(10);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(arrow->CollisionGaList.empty());
}

TEST_F(ArrowHit, TheTargetOfAShapeIsFoundOnItsParentUpToFourLevels) {
    // A chain root > l1 > l2 > l3 > l4 > l5 with the target on the root: found from l1..l4.
    qv::Node* root = scene.CreateNode("Target_3");
    auto* t = root->AddComponent<TargetPrefab>();
    std::vector<qv::Node*> chain{root};
    for (int i = 1; i <= 5; ++i) chain.push_back(scene.CreateNode("l" + std::to_string(i), chain.back()));
    Arrow* arrow = Shoot({0, 0, 0});
    // Indexed by depth. The root gives null although it carries the target, since the search
    // starts at the parent; l5 gives null because the target is five levels up.
    const TargetPrefab* expected[] = {nullptr, t, t, t, t, nullptr};
    for (int depth = 0; depth <= 5; ++depth)
        EXPECT_EQ(arrow->GetTargetPrefabByCollisionGa(chain[size_t(depth)]), expected[depth]) << "depth " << depth;
    EXPECT_TRUE(capture.Contains("ga.name:l3"));
}

} // namespace
