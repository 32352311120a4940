// Local and world pose, own-axis moves and turns, look-at and re-parenting.
#include "core/Log.h"
#include "scene/SceneFixture.h"

using namespace qv;

namespace {

// Compares each axis on its own, so a failure shows which one is off. The tolerance is absolute,
// in the units of the values.
void ExpectVecNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}
// Compares what the rotations do to the three axes, not their components, because a quaternion and
// its negation are the same rotation.
void ExpectSameRotation(const Quat& a, const Quat& b, float tol = 1e-4f) {
    for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) ExpectVecNear(a * axis, b * axis, tol);
}

class NodeTransform : public qvtest::SceneTest {
protected:
    // Parent at (1,2,3), turned 90 about Y, scaled 2: its +Z is world +X, its units are 2 long.
    Node* MakeParent() {
        Node* p = scene.CreateNode("Parent");
        p->localPosition = {1, 2, 3};
        p->SetLocalEulerAngles({0, 90, 0});
        p->localScale = {2, 2, 2};
        return p;
    }
};

TEST_F(NodeTransform, WorldPoseComposesParentRotationAndScale) {
    Node* p = MakeParent();
    Node* c = scene.CreateNode("Child", p);
    c->localPosition = {0, 1, 1};
    c->SetLocalEulerAngles({0, 90, 0});
    c->localScale = {1, 3, 1};
    // Local (0,1,1) scaled by 2 is (0,2,2), the 90 degree turn makes it (2,2,0), and adding the
    // parent's (1,2,3) gives (3,4,3).
    ExpectVecNear(c->position(), {1 + 2, 2 + 2, 3});
    ExpectSameRotation(c->rotation(), EulerToQuat({0, 180, 0}));
    ExpectVecNear(c->eulerAngles(), {0, 180, 0}, 1e-3f);
    ExpectVecNear(c->lossyScale(), {2, 6, 2});
    ExpectVecNear(c->forward(), {0, 0, -1});
    // One local unit along Z is 2 long in the world, from the parent's scale of 2 times the
    // child's 1, and points to -Z after two quarter turns.
    ExpectVecNear(c->TransformPoint({0, 0, 1}), c->position() + Vec3(0, 0, -2));
    ExpectVecNear(c->InverseTransformPoint(c->TransformPoint({0.5f, -1, 2})), {0.5f, -1, 2});

    Node* g = scene.CreateNode("Grandchild", c);
    // World setters must undo the turn and scale of both ancestors to find the local values.
    g->SetPosition({5, 5, 5});
    ExpectVecNear(g->position(), {5, 5, 5});
    g->SetRotation(EulerToQuat({10, 20, 30}));
    ExpectSameRotation(g->rotation(), EulerToQuat({10, 20, 30}));
    ExpectVecNear(g->eulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST_F(NodeTransform, EulerSetterTakesAnyAngleAndReadsBackInZeroTo360) {
    Node* n = scene.CreateNode("N");
    n->SetLocalEulerAngles({-60, 370, -30});
    // Each angle is brought into range by a full turn: -60 becomes 300, 370 becomes 10 and -30
    // becomes 330.
    ExpectVecNear(n->localEulerAngles(), {300, 10, 330}, 1e-3f);
}

TEST_F(NodeTransform, TranslateOnOwnAxesUsesRotationButNotScale) {
    Node* p = MakeParent();
    Node* c = scene.CreateNode("Child", p);
    c->localScale = {5, 5, 5};
    c->SetLocalEulerAngles({0, 90, 0}); // world forward is -Z now
    const Vec3 before = c->position();
    c->Translate({0, 0, 1});
    // The world scale here is 10, yet the move is 1 long: only the direction comes from the node.
    ExpectVecNear(c->position(), before + Vec3(0, 0, -1));
    c->Translate({0, 1, 0}, false); // world axes
    ExpectVecNear(c->position(), before + Vec3(0, 1, -1));
}

TEST_F(NodeTransform, RotateMultipliesOnTheRight) {
    Node* n = scene.CreateNode("N");
    n->SetLocalEulerAngles({0, 90, 0});
    n->Rotate({90, 0, 0});
    // Tipping about its own X after the Y turn points its +Z (world +X) down.
    ExpectSameRotation(n->localRotation, EulerToQuat({0, 90, 0}) * EulerToQuat({90, 0, 0}));
    ExpectVecNear(n->forward(), {0, -1, 0});
    Node* m = scene.CreateNode("M");
    m->SetLocalEulerAngles({0, 90, 0});
    m->Rotate({90, 0, 0}, false); // about world X: on the left
    ExpectSameRotation(m->rotation(), EulerToQuat({90, 0, 0}) * EulerToQuat({0, 90, 0}));
    // The Y turn has already pointed +Z along world X, and turning about that same axis leaves it
    // there.
    ExpectVecNear(m->forward(), {1, 0, 0});
}

TEST_F(NodeTransform, LookAtPointsPlusZAtTheTargetWithWorldUp) {
    Node* p = MakeParent();
    Node* c = scene.CreateNode("Eye", p);
    c->localPosition = {0, 0, 1};
    // The eye sits at (3,2,3) in the world. No target is straight above or below it, so world up
    // always settles the roll.
    for (Vec3 target : {Vec3(10, 4, 3), Vec3(3, 4, -7), Vec3(-5, -1, 0.5f)}) {
        c->LookAt(target);
        ExpectVecNear(c->forward(), glm::normalize(target - c->position()));
        EXPECT_NEAR(c->right().y, 0.0f, 1e-5f) << "no roll";
        EXPECT_GT(c->up().y, 0.0f);
    }
}

TEST_F(NodeTransform, SetParentKeepsTheWorldPoseByDefault) {
    Node* p = MakeParent();
    Node* n = scene.CreateNode("N");
    n->localPosition = {4, 5, 6};
    n->SetLocalEulerAngles({0, 30, 0});
    n->localScale = {2, 4, 6};
    n->SetParent(p);
    EXPECT_EQ(n->parent(), p);
    ExpectVecNear(n->position(), {4, 5, 6});
    ExpectSameRotation(n->rotation(), EulerToQuat({0, 30, 0}));
    ExpectVecNear(n->lossyScale(), {2, 4, 6});
    // The local values absorb the parent: (2,4,6) divided by 2 is (1,2,3), and a Y angle of 30
    // less the parent's 90 is -60, read back as 300.
    ExpectVecNear(n->localScale, {1, 2, 3});
    ExpectVecNear(n->localEulerAngles(), {0, 300, 0}, 1e-3f);

    n->SetParent(nullptr); // back to the scene root
    EXPECT_EQ(n->parent(), scene.Root());
    ExpectVecNear(n->position(), {4, 5, 6});
    ExpectVecNear(n->localScale, {2, 4, 6});
}

TEST_F(NodeTransform, SetParentWithoutKeepingTheWorldPoseKeepsLocalValues) {
    Node* p = MakeParent();
    Node* n = scene.CreateNode("N");
    n->localPosition = {0, 0, 1};
    n->SetParent(p, false);
    ExpectVecNear(n->localPosition, {0, 0, 1});
    // The kept local (0,0,1) now means 2 units along world X from the parent's (1,2,3).
    ExpectVecNear(n->position(), {3, 2, 3});
}

TEST_F(NodeTransform, SetParentRefusesACycle) {
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B", a);
    LogCapture cap;
    // B is already under A, so accepting this would close a loop cut off from the root. The call
    // is refused with a log message and both parent links stay as they were.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), scene.Root());
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(cap.Contains("own descendant"));
}

} // namespace
