// The bridge from components to the physics world, through whole scene frames.
#include "physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include "components/Collider.h"
#include "components/MeshFilter.h"
#include "components/Rigidbody.h"
#include "core/Log.h"
#include "scene/SceneFixture.h"

using namespace qv;

namespace {

// Records what physics tells its node: "Enter <other> <layer> <points>" and "Stay <other>".
class Probe : public Component {
    QV_COMPONENT(Probe)
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;
    std::function<void(const Collision&)> onEnter;
    void OnCollisionEnter(const Collision& c) override {
        if (log)
            log->push_back(tag + "Enter " + c.otherName + " " + std::to_string(c.otherLayer) + " " +
                           std::to_string(c.contacts.size() > 0));
        if (onEnter) onEnter(c);
    }
    void OnTriggerStay(Node* other) override {
        if (log) log->push_back(tag + "Stay " + other->name);
    }
};

class PhysicsSystemTest : public qvtest::SceneTest {
protected:
    PhysicsSystemTest() { physics = &PhysicsSystem::Install(scene); }

    Probe* Listen(Node* n, const std::string& tag = "") {
        auto* p = n->AddComponent<Probe>();
        p->log = &log;
        p->tag = tag;
        return p;
    }
    // A thin board on layer 9 facing the arrow, at z.
    Node* Board(const std::string& name, float z, Node* parent = nullptr) {
        Node* n = scene.CreateNode(name, parent);
        n->layer = 9;
        n->localPosition = {0, 0, z};
        n->AddComponent<BoxCollider>()->size = {2, 2, 0.05f};
        return n;
    }
    // A kinematic arrow whose tip is a child node with a small sphere.
    Node* Arrow(Vec3 at) {
        Node* a = scene.CreateNode("Arrow");
        a->localPosition = at;
        a->AddComponent<Rigidbody>()->isKinematic = true;
        Node* tip = scene.CreateNode("Tip", a);
        tip->AddComponent<SphereCollider>()->radius = 0.05f;
        return a;
    }
    // Brings a swept body back to `to` around whatever lies between (a straight move back would
    // sweep through it).
    void Return(Node* n, Vec3 to) {
        n->localPosition.x += 10;
        Fly(n, {0, 0, 0}, 2);
        n->localPosition = to + Vec3(10, 0, 0);
        Fly(n, {0, 0, 0}, 2);
        n->localPosition = to;
        Fly(n, {0, 0, 0}, 2);
    }
    // Moves the node by v each frame (a body moved by its transform).
    void Fly(Node* n, Vec3 v, int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) {
            n->localPosition += v * dt;
            scene.Frame(dt);
        }
    }

    PhysicsSystem* physics = nullptr;
};

TEST_F(PhysicsSystemTest, InstallIsOncePerSceneAndGoesWithIt) {
    EXPECT_EQ(&PhysicsSystem::Install(scene), physics);
    EXPECT_EQ(PhysicsSystem::Of(scene), physics);
    EXPECT_TRUE(bool(scene.fixedStep));
    {
        Scene other;
        EXPECT_EQ(PhysicsSystem::Of(other), nullptr);
        PhysicsSystem::Install(other);
        EXPECT_NE(PhysicsSystem::Of(other), nullptr);
        other.fixedStep = nullptr; // the step owned the system
        EXPECT_EQ(PhysicsSystem::Of(other), nullptr);
    }
}

TEST_F(PhysicsSystemTest, ContactBeginReachesTheBodysNodeOnceWithTheOthersNameAndLayer) {
    Board("Board", 2);
    Node* arrow = Arrow({0, 0, 0});
    Listen(arrow, "arrow:");
    Listen(arrow->Find("Tip"), "tip:"); // the tip's collider is the body's, so it hears nothing
    scene.Begin();
    Fly(arrow, {0, 0, 30}, 20); // through the board and on
    EXPECT_EQ(log, (qvtest::Lines{"arrow:Enter Board 9 1"}));

    // Resting in the board: still touching, no second begin.
    Return(arrow, {0, 0, 2});
    log.clear();
    Fly(arrow, {0, 0, 0}, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsSystemTest, ShapesSwitchedOffOrUnderInactiveNodesTouchNothing) {
    struct Case {
        const char* what;
        std::function<void(Node*board, Node*holder)> off, on;
    };
    const Case cases[] = {
        {"collider disabled", [](Node* b, Node*) { b->GetComponent<BoxCollider>()->SetEnabled(false); },
         [](Node* b, Node*) { b->GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"node inactive", [](Node* b, Node*) { b->SetActive(false); }, [](Node* b, Node*) { b->SetActive(true); }},
        {"parent inactive", [](Node*, Node* h) { h->SetActive(false); }, [](Node*, Node* h) { h->SetActive(true); }},
    };
    Node* holder = scene.CreateNode("Holder");
    Node* board = Board("Board", 2, holder);
    Node* arrow = Arrow({0, 0, 0});
    Listen(arrow);
    scene.Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Return(arrow, {0, 0, 0});
        log.clear();
        c.off(board, holder);
        Fly(arrow, {0, 0, 30}, 10);
        EXPECT_TRUE(log.empty());
        // On again, it takes part at once.
        Return(arrow, {0, 0, 0});
        c.on(board, holder);
        Fly(arrow, {0, 0, 30}, 10);
        EXPECT_EQ(log, (qvtest::Lines{"Enter Board 9 1"}));
    }
}

TEST_F(PhysicsSystemTest, ADynamicPieceFallsAndItsNodeFollows) {
    Node* parent = scene.CreateNode("Set");
    parent->localPosition = {5, 10, 0};
    Node* piece = scene.CreateNode("Piece", parent);
    piece->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->angularDrag = 0;
    scene.Begin();
    Fly(piece, {0, 0, 0}, 60); // 1 s: 50 steps
    // y = -g t^2 / 2 in world space, within the integrator's step error.
    EXPECT_NEAR(piece->position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(piece->position().x, 5, 1e-4f);
    EXPECT_NEAR(rb->velocity.y, -9.81f, 0.1f);
    // A node the game moves jumps there and falls on from it.
    piece->SetPosition({0, 50, 0});
    Fly(piece, {0, 0, 0}, 1);
    EXPECT_NEAR(piece->position().y, 50, 0.5f);
}

TEST_F(PhysicsSystemTest, ASwellingStaticSphereScattersRestingPieces) {
    Node* ground = scene.CreateNode("Plane");
    ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
    ground->localPosition = {0, -0.5f, 0};
    std::vector<Node*> pieces;
    for (int i = 0; i < 2; ++i) {
        Node* p = scene.CreateNode("Piece");
        p->localPosition = {i == 0 ? -0.15f : 0.15f, 0.1f, 0};
        p->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        p->AddComponent<Rigidbody>();
        pieces.push_back(p);
    }
    Node* sphere = scene.CreateNode("sphere");
    sphere->localPosition = {0, 0.1f, 0};
    sphere->localScale = {0, 0, 0};
    sphere->AddComponent<SphereCollider>();
    scene.Begin();
    Fly(sphere, {0, 0, 0}, 2);
    for (int i = 0; i < 6; ++i) {
        sphere->localScale += Vec3(0.2f);
        Fly(sphere, {0, 0, 0}, 1);
    }
    Fly(sphere, {0, 0, 0}, 10);
    EXPECT_LT(pieces[0]->position().x, -0.5f);
    EXPECT_GT(pieces[1]->position().x, 0.5f);
}

TEST_F(PhysicsSystemTest, TriggerStayReachesTheTriggersNodeEveryStep) {
    Node* arrow = Arrow({0, 0, 0});
    Node* line = scene.CreateNode("Line", arrow);
    line->AddComponent<BoxCollider>()->isTrigger = true;
    Listen(line, "line:");
    Listen(arrow, "arrow:");
    Node* board = Board("Board", 0.3f);
    board->layer = 0;
    scene.Begin();
    Fly(arrow, {0, 0, 0}, 6); // 0.1 s: five steps
    const qvtest::Lines five(5, "line:Stay Board");
    // The tip touches the board too: one begin for the arrow's body.
    qvtest::Lines stays;
    for (const auto& l : log)
        if (l.rfind("line:", 0) == 0) stays.push_back(l);
    EXPECT_EQ(stays, five);
}

TEST_F(PhysicsSystemTest, HandlersMayDestroyTheOtherSideOrTheReceiverDuringDelivery) {
    Node* first = Board("First", 2);
    Board("Second", 2.02f);
    Node* arrow = Arrow({0, 0, 0});
    Probe* p = Listen(arrow, "a:");
    Probe* q = Listen(arrow, "b:");
    // The first receiver removes the second board at once and switches the other receiver off.
    p->onEnter = [&](const Collision& c) {
        if (c.otherName != "First") return;
        DestroyImmediate(scene.FindAnywhere("Second"));
        q->SetEnabled(false);
    };
    (void)first;
    scene.Begin();
    Fly(arrow, {0, 0, 0}, 2);
    Fly(arrow, {0, 0, 150}, 2);
    EXPECT_EQ(log, (qvtest::Lines{"a:Enter First 9 1"}));
}

TEST_F(PhysicsSystemTest, MeshCollidersTakeThePrimitiveAsMeshFilterLaysItOut) {
    // An annulus in the XZ plane: a ball dropped through its hole falls through; on its band it stops.
    Node* ring = scene.CreateNode("Ring");
    ring->layer = 9;
    auto* mf = ring->AddComponent<MeshFilter>();
    mf->mesh.kind = PrimitiveKind::Annulus;
    mf->mesh.radius = 1;
    mf->mesh.innerRadius = 0.5f;
    ring->AddComponent<MeshCollider>();
    Node* ball = Arrow({0, 1, 0});
    Listen(ball);
    scene.Begin();
    Fly(ball, {0, -30, 0}, 10);
    EXPECT_TRUE(log.empty()) << "through the hole";
    Return(ball, {0.75f, 1, 0});
    Fly(ball, {0, -30, 0}, 10);
    EXPECT_EQ(log, (qvtest::Lines{"Enter Ring 9 1"}));

    // A changed mesh rebuilds the shape: now a disc, the hole is gone.
    log.clear();
    mf->mesh.kind = PrimitiveKind::Disc;
    Return(ball, {0, 1, 0});
    Fly(ball, {0, -30, 0}, 10);
    EXPECT_EQ(log, (qvtest::Lines{"Enter Ring 9 1"}));
}

TEST_F(PhysicsSystemTest, ColliderOfAFreedBodyBecomesStaticAndMissingMeshIsReported) {
    Node* mover = scene.CreateNode("Mover");
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    Node* tip = scene.CreateNode("Tip", mover);
    tip->AddComponent<SphereCollider>()->radius = 0.05f;
    Node* bad = scene.CreateNode("NoMesh");
    bad->AddComponent<MeshCollider>();
    LogCapture capture;
    scene.Begin();
    Fly(mover, {0, 0, 0}, 3);
    EXPECT_EQ(physics->BodyCount(), 1u);
    EXPECT_TRUE(capture.Contains("the mesh collider on \"NoMesh\" has no MeshFilter"));
    const size_t warnings = capture.lines.size();
    Fly(mover, {0, 0, 0}, 3);
    EXPECT_EQ(capture.lines.size(), warnings) << "reported once";

    Destroy(mover->GetComponent<Rigidbody>());
    Fly(mover, {0, 0, 0}, 3);
    EXPECT_EQ(physics->BodyCount(), 0u);
    // The tip now stands as a static shape: a kinematic arrow runs into it.
    Node* arrow = Arrow({0, 0, -1});
    Listen(arrow);
    Fly(arrow, {0, 0, 30}, 10);
    EXPECT_EQ(log, (qvtest::Lines{"Enter Tip 0 1"}));
}

} // namespace

// What the world does must not follow where the heap put the components: the same frames with
// the allocator's blocks laid out differently free the same slots in the same order, so the boards
// that take them are met in the same order.
TEST(PhysicsSystemOrder, ReusedSlotsDoNotDependOnWhereTheHeapPutThings) {
    auto play = [](size_t spacing) {
        qv::Time::Reset();
        std::vector<std::string> log;
        std::vector<std::unique_ptr<char[]>> spacers;
        Scene scene;
        PhysicsSystem::Install(scene);
        std::vector<Node*> old;
        for (int i = 0; i < 24; ++i) {
            Node* n = scene.CreateNode("Old" + std::to_string(i));
            n->localPosition = {float(i) * 5, 50, 0};
            n->AddComponent<BoxCollider>();
            old.push_back(n);
            spacers.push_back(std::make_unique<char[]>(spacing * size_t(1 + i % 5)));
        }
        scene.Begin();
        for (int f = 0; f < 3; ++f) scene.Frame(1.0f / 60);
        for (Node* n : old) DestroyImmediate(n);
        for (int f = 0; f < 3; ++f) scene.Frame(1.0f / 60); // the sweep hands their slots back
        // Stacked in one place, the arrow meets all the new boards in one step, in slot order.
        for (int i = 0; i < 24; ++i) {
            Node* n = scene.CreateNode("New" + std::to_string(i));
            n->localPosition = {0, 0, 2};
            n->AddComponent<BoxCollider>()->size = {2, 2, 0.05f};
        }
        Node* arrow = scene.CreateNode("Arrow");
        arrow->AddComponent<Rigidbody>()->isKinematic = true;
        arrow->AddComponent<SphereCollider>()->radius = 0.05f;
        auto* p = arrow->AddComponent<Probe>();
        p->log = &log;
        for (int f = 0; f < 10; ++f) {
            arrow->localPosition.z += 0.5f;
            scene.Frame(1.0f / 60);
        }
        qv::Time::Reset();
        return log;
    };
    const auto first = play(16);
    ASSERT_EQ(first.size(), 24u);
    for (size_t spacing : {48, 200, 1000, 4096}) EXPECT_EQ(play(spacing), first) << "spacing " << spacing;
}
