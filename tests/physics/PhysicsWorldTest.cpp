#include "physics/PhysicsWorld.h"

#include "core/Log.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace qv;

namespace {

const glm::quat kIdentity = glm::identity<glm::quat>();

// A closed cylinder along Z, like a ring band or a disc target.
ShapeDesc Cylinder(float radius, float depth, int segments = 24) {
    ShapeDesc d;
    d.kind = ShapeDesc::Mesh;
    for (int face = 0; face < 2; ++face) {
        const float z = face == 0 ? -depth / 2 : depth / 2;
        d.vertices.push_back({0, 0, z});
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * glm::pi<float>() * float(i) / float(segments);
            d.vertices.push_back({radius * std::cos(a), radius * std::sin(a), z});
        }
    }
    const uint32_t ring = uint32_t(segments) + 1;
    for (uint32_t i = 0; i < uint32_t(segments); ++i) {
        const uint32_t a = 1 + i, b = 1 + (i + 1) % uint32_t(segments);
        d.indices.insert(d.indices.end(), {0, b, a});                               // front cap
        d.indices.insert(d.indices.end(), {ring, ring + a, ring + b});              // back cap
        d.indices.insert(d.indices.end(), {a, b, ring + b, a, ring + b, ring + a}); // side
    }
    return d;
}

ShapeDesc Box(glm::vec3 size, void* user, int layer = 9) {
    ShapeDesc d;
    d.kind = ShapeDesc::Box;
    d.size = size;
    d.user = user;
    d.layer = layer;
    return d;
}

ShapeDesc Ball(float radius, void* user) {
    ShapeDesc d;
    d.kind = ShapeDesc::Sphere;
    d.radius = radius;
    d.user = user;
    return d;
}

// Names stand in for the nodes the users would be.
struct Node {
    std::string name;
};

class Physics : public ::testing::Test {
protected:
    PhysicsWorld world;
    Node arrowNode{"Arrow"}, board{"Board"}, ground{"Plane"}, ball{"Ball"}, trigger{"Trigger"};
    std::vector<std::string> log; // "<kind> <self> <other>" in delivery order

    ShapeId Static(const ShapeDesc& d, glm::vec3 at, glm::vec3 scale = glm::vec3(1)) {
        return world.AddShape(d, at, kIdentity, scale);
    }

    // A kinematic arrow whose tip is a small sphere (or a capsule along its flight).
    BodyId Arrow(glm::vec3 at, ShapeId* tip = nullptr, bool capsule = false) {
        BodyDesc bd;
        bd.isKinematic = true;
        bd.user = &arrowNode;
        const BodyId body = world.AddBody(bd, at, kIdentity);
        ShapeDesc d = Ball(0.05f, &arrowNode);
        if (capsule) {
            d.kind = ShapeDesc::Capsule;
            d.height = 0.6f;
            d.direction = 2;
        }
        const ShapeId s = world.AddShape(d, at, kIdentity, glm::vec3(1), body);
        if (tip) *tip = s;
        return body;
    }

    BodyId Dynamic(const ShapeDesc& d, glm::vec3 at, ShapeId* shape = nullptr, BodyDesc bd = {}) {
        if (!bd.user) bd.user = d.user;
        const BodyId body = world.AddBody(bd, at, kIdentity);
        const ShapeId s = world.AddShape(d, at, kIdentity, glm::vec3(1), body);
        if (shape) *shape = s;
        return body;
    }

    static std::string Name(void* user) { return user ? static_cast<Node*>(user)->name : "-"; }

    // One step; records its events.
    const std::vector<PhysicsEvent>& Step(float dt = 0.02f) {
        world.Step(dt);
        for (const PhysicsEvent& e : world.Events())
            log.push_back(std::string(e.kind == PhysicsEvent::ContactBegin ? "begin " : "stay ") + Name(e.selfUser) +
                          " " + Name(e.otherUser));
        return world.Events();
    }

    size_t Count(const std::string& line) const { return size_t(std::count(log.begin(), log.end(), line)); }
};

// --- contact-begin -------------------------------------------------------------------------

TEST_F(Physics, ContactBeginsOnceAndAgainOnlyAfterSeparating) {
    // Dynamic ball on static ground, and a kinematic tip pressed into a static board.
    Static(Box({20, 1, 20}, &ground), {0, -0.5f, 0});
    ShapeId ballShape;
    const BodyId b = Dynamic(Ball(0.5f, &ball), {0, 0.6f, 0}, &ballShape);
    Static(Box({1, 1, 0.05f}, &board), {5, 1, 0});
    const BodyId arrow = Arrow({5, 1, -1});

    for (int i = 0; i < 60; ++i) Step();            // ball lands and rests; arrow idle
    world.SetBodyPose(arrow, {5, 1, 0}, kIdentity); // tip into the board
    for (int i = 0; i < 30; ++i) Step();            // and held there
    EXPECT_EQ(Count("begin Ball Plane"), 1u);
    EXPECT_EQ(Count("begin Arrow Board"), 1u);

    world.SetBodyPose(b, {0, 3, 0}, kIdentity); // lift the ball off
    world.SetVelocity(b, {0, 0, 0});
    world.SetBodyPose(arrow, {5, 1, -1}, kIdentity); // pull the arrow out
    Step();
    world.SetBodyPose(arrow, {5, 1, 0}, kIdentity); // and in again
    for (int i = 0; i < 80; ++i) Step();
    EXPECT_EQ(Count("begin Ball Plane"), 2u);
    EXPECT_EQ(Count("begin Arrow Board"), 2u);
    // Only the side with the rigid body hears of it.
    EXPECT_EQ(Count("begin Plane Ball") + Count("begin Board Arrow"), 0u);
}

TEST_F(Physics, ContactCarriesOtherLayerPointsAndTheShapeThatTouched) {
    // A dynamic body of two balls side by side lands on two static pads: each event names the
    // ball that touched and the pad it touched.
    Node left{"Left"}, right{"Right"}, padL{"PadL"}, padR{"PadR"}, body{"Body"};
    Static(Box({2, 1, 2}, &padL, 9), {-2, -0.5f, 0});
    Static(Box({2, 1, 2}, &padR, 4), {2, -0.5f, 0});
    BodyDesc bd;
    bd.user = &body;
    const BodyId id = world.AddBody(bd, {0, 1, 0}, kIdentity);
    world.AddShape(Ball(0.5f, &left), {-2, 1, 0}, kIdentity, glm::vec3(1), id);
    world.AddShape(Ball(0.5f, &right), {2, 1, 0}, kIdentity, glm::vec3(1), id);
    std::vector<PhysicsEvent> begins;
    for (int i = 0; i < 60; ++i)
        for (const PhysicsEvent& e : Step())
            if (e.kind == PhysicsEvent::ContactBegin) begins.push_back(e);
    ASSERT_EQ(begins.size(), 2u);
    for (const PhysicsEvent& e : begins) {
        EXPECT_EQ(e.selfUser, &body);
        const bool isLeft = e.otherUser == &padL;
        EXPECT_EQ(e.selfShapeUser, isLeft ? &left : &right);
        EXPECT_EQ(e.otherLayer, isLeft ? 9 : 4);
        ASSERT_FALSE(e.points.empty());
        EXPECT_NEAR(e.points[0].y, 0, 0.05f);
        EXPECT_NEAR(e.points[0].x, isLeft ? -2 : 2, 0.1f);
    }
}

TEST_F(Physics, LayersThatDoNotMeetNeverTouch) {
    world.SetLayerCollision(0, 9, false);
    EXPECT_FALSE(world.LayersCollide(9, 0));
    Static(Box({20, 1, 20}, &ground, 9), {0, -0.5f, 0});
    const BodyId b = Dynamic(Ball(0.5f, &ball), {0, 1, 0});
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_TRUE(log.empty());
    EXPECT_LT(world.GetBodyPose(b).position.y, -1.f); // fell through
}

TEST_F(Physics, SweptArrowHitsADynamicPieceAndBothHearOfIt) {
    ShapeId pieceShape;
    BodyDesc bd;
    bd.useGravity = false;
    Dynamic(Ball(0.3f, &ball), {0, 0, 20}, &pieceShape, bd);
    ShapeId tip;
    const BodyId arrow = Arrow({0, 0, 0}, &tip);
    Step();
    world.SetBodyPose(arrow, {0, 0, 30}, kIdentity); // straight through the piece in one step
    const auto& events = Step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Count("begin Arrow Ball"), 1u);
    EXPECT_EQ(Count("begin Ball Arrow"), 1u);
    for (const PhysicsEvent& e : events) {
        EXPECT_NEAR(e.distanceAlongSweep, 19.65f, 0.05f);
        EXPECT_EQ(e.selfShape == tip ? e.otherShape : e.selfShape, pieceShape);
    }
}

// --- triggers and switched-off shapes -------------------------------------------------------

TEST_F(Physics, TriggerReportsStayEveryStepAndNeverContact) {
    ShapeDesc zone = Box({4, 4, 4}, &trigger);
    zone.isTrigger = true;
    Static(zone, {0, 0, 10});
    Static(Box({20, 1, 20}, &ground), {0, -3, 0});
    const BodyId arrow = Arrow({0, 0, 0});
    // The arrow's own trail trigger (belongs to the arrow's body) meets the board.
    Node line{"ArrowLine"};
    ShapeDesc trail = Ball(0.3f, &line);
    trail.isTrigger = true;
    world.AddShape(trail, {0, 0, 0}, kIdentity, glm::vec3(1), arrow);
    Static(Box({1, 1, 0.05f}, &board), {0, 0, 20});

    int stays = 0;
    for (int i = 1; i <= 40; ++i) {
        world.SetBodyPose(arrow, {0, 0, 0.5f * float(i)}, kIdentity);
        Step();
    }
    for (const std::string& l : log) stays += l.rfind("stay ", 0) == 0;
    EXPECT_EQ(Count("begin Arrow Trigger"), 0u);
    // The zone holds the tip from z 8 to 12 (9 steps), the trail from z 7.7 to 12.3.
    EXPECT_GE(Count("stay Trigger Arrow"), 8u);
    EXPECT_GE(Count("stay Arrow Trigger"), 8u); // the trail: self is the arrow's body
    EXPECT_GE(Count("stay Arrow Board"), 1u);
    EXPECT_EQ(Count("begin Arrow Board"), 1u); // the tip still hits the board
    EXPECT_GT(stays, 0);

    // A trigger on a dynamic body follows it, and reports to that body.
    Node piece{"Piece"}, sense{"Sense"};
    const BodyId falling = Dynamic(Ball(0.2f, &piece), {0, 4, 30});
    ShapeDesc halo = Ball(0.5f, &sense);
    halo.isTrigger = true;
    world.AddShape(halo, {0, 4, 30}, kIdentity, glm::vec3(1), falling);
    Static(Box({2, 0.2f, 2}, &board), {0, 0, 30});
    log.clear();
    for (int i = 0; i < 80; ++i) Step(); // lands after about 0.85 s
    EXPECT_EQ(Count("begin Piece Board"), 1u);
    EXPECT_EQ(Count("stay Piece Piece"), 0u); // never its own body's shapes
    log.clear();
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(Count("stay Piece Board"), 20u); // every step while it rests there
}

TEST_F(Physics, SwitchedOffShapesTakePartInNothing) {
    struct Case {
        const char* what;
        bool boardOff, tipOff, zoneOff;
    };
    for (const Case& c : {Case{"board off", true, false, false}, Case{"tip off", false, true, false},
                          Case{"trigger off", false, false, true}}) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w;
        ShapeDesc zone = Box({4, 4, 0.5f}, &trigger);
        zone.isTrigger = true;
        const ShapeId zoneId = w.AddShape(zone, {0, 0, 5}, kIdentity, glm::vec3(1));
        const ShapeId boardId = w.AddShape(Box({2, 2, 0.05f}, &board), {0, 0, 10}, kIdentity, glm::vec3(1));
        BodyDesc bd;
        bd.isKinematic = true;
        bd.user = &arrowNode;
        const BodyId arrow = w.AddBody(bd, {}, kIdentity);
        const ShapeId tip = w.AddShape(Ball(0.05f, &arrowNode), {}, kIdentity, glm::vec3(1), arrow);
        w.SetShapeEnabled(boardId, !c.boardOff);
        w.SetShapeEnabled(tip, !c.tipOff);
        w.SetShapeEnabled(zoneId, !c.zoneOff);
        int boardBegins = 0, zoneStays = 0;
        auto fly = [&] {
            for (int i = 1; i <= 30; ++i) {
                w.SetBodyPose(arrow, {0, 0, 0.5f * float(i)}, kIdentity);
                w.Step();
                for (const PhysicsEvent& e : w.Events()) {
                    boardBegins += e.kind == PhysicsEvent::ContactBegin && e.otherUser == &board;
                    zoneStays += e.kind == PhysicsEvent::TriggerStay && e.selfUser == &trigger;
                }
            }
        };
        fly();
        EXPECT_EQ(boardBegins, c.boardOff || c.tipOff ? 0 : 1);
        EXPECT_EQ(zoneStays > 0, !c.zoneOff && !c.tipOff);
        // Switched on again, they take part again.
        w.SetShapeEnabled(boardId, true);
        w.SetShapeEnabled(tip, true);
        w.SetShapeEnabled(zoneId, true);
        w.SetBodyPose(arrow, {}, kIdentity, true);
        w.Step();
        boardBegins = zoneStays = 0;
        fly();
        EXPECT_EQ(boardBegins, 1);
        EXPECT_GT(zoneStays, 0);
    }
}

// --- the swept arrow -----------------------------------------------------------------------

TEST_F(Physics, FastArrowNeverPassesThroughAThinBoard) {
    enum Tip { Sphere, Capsule, Mesh };
    struct Case {
        float speed;
        float fps;
        Tip tip;
    };
    const Case cases[] = {{150, 30, Sphere},  {150, 30, Capsule},  {150, 30, Mesh},   {150, 60, Sphere},
                          {600, 30, Sphere},  {600, 144, Capsule}, {40, 144, Sphere}, {2000, 15, Sphere},
                          {150, 24, Capsule}, {300, 20, Mesh}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " fps " + std::to_string(c.fps) + " tip " +
                     std::to_string(int(c.tip)));
        PhysicsWorld w;
        w.AddShape(Box({2, 2, 0.05f}, &board), {0.3f, 0, 40}, kIdentity, glm::vec3(1));
        w.AddShape(Box({200, 200, 1}, &ground), {0, 0, 300}, kIdentity, glm::vec3(1)); // backstop behind
        BodyDesc bd;
        bd.isKinematic = true;
        bd.user = &arrowNode;
        const BodyId arrow = w.AddBody(bd, {}, kIdentity);
        ShapeDesc tip = Ball(0.05f, &arrowNode);
        if (c.tip == Capsule) {
            tip.kind = ShapeDesc::Capsule;
            tip.height = 0.5f;
            tip.direction = 2;
        } else if (c.tip == Mesh) {
            tip = Cylinder(0.05f, 0.5f, 8); // a mesh arrow sweeps as its hull
            tip.user = &arrowNode;
        }
        w.AddShape(tip, {}, kIdentity, glm::vec3(1), arrow);
        w.Step(); // a new body jumps to its first pose; from here on it is swept
        // The frame loop: the arrow moves each frame, fixed steps catch up with the frame time.
        float z = 0, pending = 0;
        std::vector<PhysicsEvent> begins;
        for (int frame = 0; frame < 4000 && begins.size() < 2 && z < 400; ++frame) {
            z += c.speed / c.fps;
            w.SetBodyPose(arrow, {0, 0, z}, kIdentity);
            for (pending += 1 / c.fps; pending >= 0.02f; pending -= 0.02f) {
                w.Step(0.02f);
                for (const PhysicsEvent& e : w.Events())
                    if (e.kind == PhysicsEvent::ContactBegin) begins.push_back(e);
            }
        }
        ASSERT_GE(begins.size(), 1u);
        EXPECT_EQ(begins[0].otherUser, &board);
        EXPECT_EQ(begins[0].selfUser, &arrowNode);
        ASSERT_FALSE(begins[0].points.empty());
        EXPECT_NEAR(begins[0].points[0].z, 40 - 0.025f, 0.05f);
        EXPECT_NEAR(begins[0].points[0].x, 0, 0.1f);
    }
}

TEST_F(Physics, OverlappingBandsAreAllReportedNearestFirst) {
    // Concentric discs of radii 1, 2 and 3 (the 10, 9 and 8 of a ring), stacked a little apart
    // or all at the same place; the tip comes to rest inside all of them.
    struct Case {
        const char* what;
        bool mesh;
        float spacing;
    };
    for (const Case& c : {Case{"mesh, stacked", true, 0.03f}, Case{"mesh, same place", true, 0},
                          Case{"boxes, stacked", false, 0.03f}}) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w;
        Node bands[3] = {{"10"}, {"9"}, {"8"}};
        for (int i = 0; i < 3; ++i) {
            const float radius = float(i + 1);
            ShapeDesc d = c.mesh ? Cylinder(radius, 0.05f) : Box({2 * radius, 2 * radius, 0.05f}, nullptr);
            d.user = &bands[i];
            d.layer = 9;
            // The widest band is nearest the archer.
            w.AddShape(d, {0, 0, 10 - c.spacing * float(i)}, kIdentity, glm::vec3(1));
        }
        BodyDesc bd;
        bd.isKinematic = true;
        bd.user = &arrowNode;
        const BodyId arrow = w.AddBody(bd, {0.2f, 0.1f, 0}, kIdentity);
        w.AddShape(Ball(0.05f, &arrowNode), {0.2f, 0.1f, 0}, kIdentity, glm::vec3(1), arrow);
        w.Step();
        w.SetBodyPose(arrow, {0.2f, 0.1f, 10.f}, kIdentity); // 10 units in one step, ends inside
        w.Step();
        std::vector<std::string> order;
        float last = -1;
        for (const PhysicsEvent& e : w.Events()) {
            ASSERT_EQ(e.kind, PhysicsEvent::ContactBegin);
            order.push_back(Name(e.otherUser));
            ASSERT_FALSE(e.points.empty());
            EXPECT_NEAR(e.points[0].z, 9.95f, 0.1f); // world space, on the band's face
            EXPECT_GE(e.distanceAlongSweep, last);
            last = e.distanceAlongSweep;
        }
        if (c.spacing > 0) EXPECT_EQ(order, (std::vector<std::string>{"8", "9", "10"}));
        else EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), (std::set<std::string>{"8", "9", "10"}));
        // Resting there begins nothing more.
        w.Step();
        EXPECT_TRUE(w.Events().empty());
    }
}

TEST_F(Physics, SweepThatStartsInsideAShapeStillReportsIt) {
    Static(Box({2, 2, 0.5f}, &board), {0, 0, 10});
    const BodyId arrow = Arrow({0, 0, 0});
    world.SetBodyPose(arrow, {0, 0, 10}, kIdentity, true); // placed inside the board
    world.SetShapeEnabled(ShapeId{}, false);               // an invalid id is ignored
    Step();
    EXPECT_EQ(Count("begin Arrow Board"), 1u);
    // Placed inside something else, then flying out of it within one step.
    Node crate{"Crate"};
    Static(Box({1, 1, 1}, &crate), {0, 0, 30});
    world.SetBodyPose(arrow, {0, 0, 30}, kIdentity, true);
    world.SetShapeEnabled(ShapeId{}, true);
    Step();
    world.SetBodyPose(arrow, {0, 0, 33}, kIdentity);
    Step();
    EXPECT_EQ(Count("begin Arrow Crate"), 1u);
    // A target that moves onto a resting tip touches it.
    Node mover{"Mover"};
    const ShapeId m = Static(Box({1, 1, 1}, &mover), {5, 0, 33});
    Step();
    world.SetShapePose(m, {0, 0, 33}, kIdentity, glm::vec3(1));
    Step();
    EXPECT_EQ(Count("begin Arrow Mover"), 1u);
}

TEST_F(Physics, ShapesWithoutABodyAreMetWhereTheirNodeMovedThem) {
    // Moving targets are static shapes placed anew each step; the steps refresh only the bounds
    // of what moves by itself, so a stale bound would let an arrow through the new place or stop
    // it at the old one. Each case: where the board ends up, after how many steps of sliding.
    struct Case {
        float endX;
        int slideSteps;
        bool scaled; // also grows to twice its size on the way
    };
    const Case cases[] = {{6, 1, false}, {6, 30, false}, {-9, 12, true}, {0.5f, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("to x " + std::to_string(c.endX) + " in " + std::to_string(c.slideSteps) + " steps");
        PhysicsWorld w;
        const ShapeId moving = w.AddShape(Box({1, 1, 0.1f}, &board), {0, 0, 20}, kIdentity, glm::vec3(1));
        Node zone{"Zone"};
        ShapeDesc zoneDesc = Box({1, 1, 1}, &zone);
        zoneDesc.isTrigger = true;
        const ShapeId trig = w.AddShape(zoneDesc, {0, 0, 6}, kIdentity, glm::vec3(1));
        BodyDesc bd;
        bd.isKinematic = true;
        bd.user = &arrowNode;
        const BodyId arrow = w.AddBody(bd, {c.endX, 0, 0}, kIdentity);
        w.AddShape(Ball(0.05f, &arrowNode), {c.endX, 0, 0}, kIdentity, glm::vec3(1), arrow);
        bd.user = &ball;
        const BodyId stray = w.AddBody(bd, {0, 0, 0}, kIdentity); // flies where the board was
        w.AddShape(Ball(0.05f, &ball), {0, 0, 0}, kIdentity, glm::vec3(1), stray);
        w.Step();
        for (int i = 1; i <= c.slideSteps; ++i) {
            const float x = c.endX * float(i) / float(c.slideSteps);
            const glm::vec3 scale(c.scaled ? 1 + float(i) / float(c.slideSteps) : 1);
            w.SetShapePose(moving, {x, 0, 20}, kIdentity, scale);
            w.SetShapePose(trig, {x, 0, 6}, kIdentity, glm::vec3(1));
            w.Step();
        }
        std::set<std::pair<void*, void*>> begins, stays;
        for (int step = 1; step <= 10; ++step) {
            w.SetBodyPose(arrow, {c.endX, 0, 3.f * float(step)}, kIdentity);
            w.SetBodyPose(stray, {0, 0, 3.f * float(step)}, kIdentity);
            w.Step();
            for (const PhysicsEvent& e : w.Events())
                (e.kind == PhysicsEvent::ContactBegin ? begins : stays).insert({e.selfUser, e.otherUser});
        }
        EXPECT_TRUE(begins.count({&arrowNode, &board}));
        EXPECT_TRUE(stays.count({&zone, &arrowNode}));
        const bool strayCrosses = std::fabs(c.endX) < 0.5f * (c.scaled ? 2 : 1) + 0.05f;
        EXPECT_EQ(begins.count({&ball, &board}) != 0, strayCrosses);
        EXPECT_EQ(stays.count({&zone, &ball}) != 0, std::fabs(c.endX) < 0.55f);
    }
}
// Copies of one target share the tree of their triangles: each still collides where and as
// large as it is, a copy removed takes nothing from the others, and other triangles are not
// taken for the same ones. One tree comes from a worker that built it ahead.
TEST_F(Physics, CopiesOfOneMeshCollideEachWhereAndAsLargeAsItIs) {
    Node first{"First"}, big{"Big"}, wide{"Wide"};
    PhysicsWorld::BuildTreesAhead({Cylinder(1.5f, 0.1f)});
    ShapeDesc disc = Cylinder(1, 0.1f);
    disc.user = &first;
    const ShapeId removed = Static(disc, {0, 0, 10});
    disc.user = &big;
    Static(disc, {6, 0, 10}, glm::vec3(2, 2, 1));
    ShapeDesc other = Cylinder(1.5f, 0.1f);
    other.user = &wide;
    Static(other, {-6, 0, 10});
    Step();
    world.RemoveShape(removed);
    struct Case {
        float x;
        Node* hits; // null: flies by
    };
    for (const Case& c :
         {Case{0, nullptr}, Case{7.7f, &big}, Case{8.3f, nullptr}, Case{-7.3f, &wide}, Case{-7.7f, nullptr}}) {
        SCOPED_TRACE("at x " + std::to_string(c.x));
        log.clear();
        const BodyId arrow = Arrow({c.x, 0, 0});
        for (int step = 1; step <= 8; ++step) {
            world.SetBodyPose(arrow, {c.x, 0, 2.5f * float(step)}, kIdentity);
            Step();
        }
        EXPECT_EQ(Count("begin Arrow " + (c.hits ? c.hits->name : std::string("-"))), c.hits ? 1u : 0u);
        EXPECT_EQ(log.empty(), c.hits == nullptr);
        world.RemoveBody(arrow);
    }
}

// --- dynamic bodies ------------------------------------------------------------------------

TEST_F(Physics, DynamicBodiesFallWithGravityAndDrag) {
    struct Case {
        float drag;
        bool gravity;
        float speedAfterTwoSteps; // the first step's gravity, dragged, plus the second's
    };
    const float g = 9.81f * 0.02f;
    for (const Case& c : {Case{0, true, 2 * g}, Case{1, true, g * (1 - 0.02f) + g}, Case{10, true, g * (1 - 0.2f) + g},
                          Case{0, false, 0}}) {
        SCOPED_TRACE("drag " + std::to_string(c.drag));
        PhysicsWorld w;
        BodyDesc bd;
        bd.drag = c.drag;
        bd.useGravity = c.gravity;
        const BodyId b = w.AddBody(bd, {0, 100, 0}, kIdentity);
        w.AddShape(Ball(0.5f, &ball), {0, 100, 0}, kIdentity, glm::vec3(1), b);
        w.Step();
        w.Step();
        EXPECT_NEAR(w.GetVelocity(b).y, -c.speedAfterTwoSteps, 1e-4f);
    }
    // One second of free fall.
    const BodyId b = Dynamic(Ball(0.5f, &ball), {0, 100, 0});
    for (int i = 0; i < 50; ++i) Step();
    EXPECT_NEAR(world.GetVelocity(b).y, -9.81f, 1e-3f);
    EXPECT_NEAR(world.GetBodyPose(b).position.y, 100 - 0.5f * 9.81f, 0.2f);
    EXPECT_NEAR(world.GetBodyPose(b).position.x, 0, 1e-5f);
}

TEST_F(Physics, GrowingShapePushesRestingBodiesOut) {
    struct Case {
        const char* what;
        bool kinematic;
        bool sphere;
    };
    for (const Case& c :
         {Case{"static box", false, false}, Case{"kinematic box", true, false}, Case{"swelling sphere", false, true}}) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w;
        w.AddShape(Box({40, 1, 40}, &ground), {0, -0.5f, 0}, kIdentity, glm::vec3(1));
        BodyDesc piece;
        const BodyId b = w.AddBody(piece, {0.3f, 0.5f, 0}, kIdentity);
        w.AddShape(Box({0.6f, 0.6f, 0.6f}, &ball), {0.3f, 0.5f, 0}, kIdentity, glm::vec3(1), b);
        for (int i = 0; i < 30; ++i) w.Step(); // settles on the ground
        const float restY = w.GetBodyPose(b).position.y;
        EXPECT_NEAR(restY, 0.3f, 0.02f);

        // A shape at the piece grows from nothing to a size that swallows it.
        BodyId owner;
        if (c.kinematic) {
            BodyDesc k;
            k.isKinematic = true;
            owner = w.AddBody(k, {0, 0, 0}, kIdentity);
        }
        ShapeDesc d = c.sphere ? Ball(0.5f, &board) : Box({1, 1, 1}, &board);
        const ShapeId grower = w.AddShape(d, {0, 0, 0}, kIdentity, glm::vec3(0), owner);
        w.Step();
        EXPECT_NEAR(w.GetBodyPose(b).position.y, restY, 0.01f); // a point pushes nothing
        w.SetShapePose(grower, {0, 0, 0}, kIdentity, glm::vec3(2));
        EXPECT_NEAR(w.GetBodyPose(b).position.y, restY, 0.01f); // new size only at the next step
        for (int i = 0; i < 100; ++i) w.Step();
        const glm::vec3 p = w.GetBodyPose(b).position;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // Out of the grown shape (box: half size 1; sphere: radius 1), resting or moving.
        const float reach = c.sphere ? glm::length(p) : std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        EXPECT_GT(reach, 1.1f);
    }
}

TEST_F(Physics, ExplosionForcePushesPiecesAway) {
    const BodyId near = Dynamic(Ball(0.2f, &ball), {1, 0, 0}, nullptr, BodyDesc{1, 0, 0, false, false, &ball});
    const BodyId far = Dynamic(Ball(0.2f, &board), {0, 5, 0}, nullptr, BodyDesc{1, 0, 0, false, false, &board});
    world.AddExplosionForce(near, 10, {0, 0, 0}, 2);
    world.AddExplosionForce(far, 10, {0, 0, 0}, 2);
    EXPECT_NEAR(world.GetVelocity(near).x, 5, 1e-4f); // impulse 10 × (1 − 1/2), mass 1
    EXPECT_NEAR(glm::length(world.GetVelocity(far)), 0, 1e-6f);
}

// --- removal and bad input -----------------------------------------------------------------

TEST_F(Physics, RemovingShapesAndBodiesMidRunIsSafe) {
    Static(Box({20, 1, 20}, &ground), {0, -0.5f, 0});
    ShapeId ballShape;
    const BodyId b = Dynamic(Ball(0.5f, &ball), {0, 0.5f, 0}, &ballShape);
    ShapeId tip;
    const BodyId arrow = Arrow({3, 0.5f, -5}, &tip);
    const ShapeId target = Static(Box({1, 1, 0.1f}, &board), {3, 0.5f, 0});
    Step();
    world.SetBodyPose(arrow, {3, 0.5f, 5}, kIdentity);
    Step();
    Step();
    ASSERT_EQ(Count("begin Arrow Board"), 1u);

    // The events of this step name shapes removed while they are delivered.
    world.SetBodyPose(arrow, {3, 0.5f, -5}, kIdentity);
    Step();
    world.SetBodyPose(arrow, {3, 0.5f, 5}, kIdentity);
    world.Step();
    ASSERT_FALSE(world.Events().empty());
    for (const PhysicsEvent& e : world.Events()) {
        EXPECT_FALSE(e.removed);
        world.RemoveShape(target); // a handler destroys the target
    }
    for (const PhysicsEvent& e : world.Events()) {
        if (e.otherShape == target) {
            EXPECT_TRUE(e.removed);
            EXPECT_EQ(e.otherUser, nullptr);
        }
    }
    EXPECT_FALSE(world.IsAlive(target));
    world.RemoveShape(target);                                      // twice: nothing
    world.SetShapePose(target, {0, 0, 0}, kIdentity, glm::vec3(1)); // stale: nothing

    // A new shape may reuse the slot; the old id stays dead.
    const ShapeId again = Static(Box({1, 1, 0.1f}, &board), {3, 0.5f, 20});
    EXPECT_TRUE(world.IsAlive(again));
    EXPECT_FALSE(world.IsAlive(target));

    // Removing a body keeps its shapes where they are, as static shapes.
    for (int i = 0; i < 10; ++i) Step();
    world.RemoveBody(b);
    EXPECT_FALSE(world.IsAlive(b));
    EXPECT_TRUE(world.IsAlive(ballShape));
    for (int i = 0; i < 10; ++i) Step();
    // Removing the arrow's tip, then the arrow, then a shape of a living dynamic body.
    world.RemoveShape(tip);
    world.SetBodyPose(arrow, {3, 0.5f, 30}, kIdentity);
    Step();
    world.RemoveBody(arrow);
    Step();
    ShapeId second;
    const BodyId piece = Dynamic(Ball(0.3f, &ball), {0, 3, 0});
    second = world.AddShape(Ball(0.3f, &trigger), {0.5f, 3, 0}, kIdentity, glm::vec3(1), piece);
    for (int i = 0; i < 5; ++i) Step();
    world.RemoveShape(second);
    for (int i = 0; i < 5; ++i) Step();
    world.RemoveShape(ballShape);
    world.RemoveBody(piece);
    Step();
    EXPECT_NE(world.GetBodyPose(piece).position.y, 3.f + 1); // stale ids read as nothing
}

TEST_F(Physics, BadShapesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        ShapeDesc desc;
        glm::vec3 at;
        const char* message;
    };
    ShapeDesc notTriangles = Cylinder(1, 0.1f);
    notTriangles.indices.pop_back();
    ShapeDesc pastEnd = Cylinder(1, 0.1f);
    pastEnd.indices[4] = 999;
    ShapeDesc empty;
    empty.kind = ShapeDesc::Mesh;
    const Case cases[] = {
        {"indices", notTriangles, {}, "not a multiple of 3"},
        {"index past end", pastEnd, {}, "index 4 is 999"},
        {"empty", empty, {}, "has no vertices"},
        {"pose", Ball(1, nullptr), {NAN, 0, 0}, "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture cap;
        ShapeDesc d = c.desc;
        d.name = "Band10";
        const ShapeId id = world.AddShape(d, c.at, kIdentity, glm::vec3(1));
        EXPECT_FALSE(id.valid());
        EXPECT_TRUE(cap.Contains(c.message)) << (cap.lines.empty() ? "" : cap.lines[0]);
        EXPECT_TRUE(cap.Contains("\"Band10\""));
    }
    world.Step(); // nothing half-built is left behind
}

} // namespace
