// The order of component hooks across Begin, frames, activation and destruction.
#include "core/Log.h"
#include "scene/SceneFixture.h"

using namespace qv;
using qvtest::Lines;
using qvtest::Recorder;

namespace {

// Rec attaches a Recorder whose hooks append "name:Hook" lines to the shared log. Take hands those
// lines over and empties the log, so each expected list covers only what ran since the previous
// Take; a bare Take() drops the setup lines.
class Lifecycle : public qvtest::SceneTest {};

TEST_F(Lifecycle, BeginRunsAwakeDepthFirstThenOnEnableThenStartAndUpdateInCreationOrder) {
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B", a);
    Node* c = scene.CreateNode("C", b);
    Node* d = scene.CreateNode("D");
    // Creation order differs from hierarchy order on purpose.
    Rec(d, "d");
    // The tree is A > B > C with D beside A, so hierarchy order is a, a2, b, c, d while creation
    // order is d, c, a, b, a2. The two differ enough to show which one each hook follows.
    Rec(c, "c");
    Rec(a, "a");
    Rec(b, "b");
    Rec(a, "a2");
    EXPECT_TRUE(log.empty()) << "assembling a scene runs nothing";

    scene.Begin();
    // Every Awake in the scene comes before the first OnEnable, so an OnEnable can rely on the
    // other active components having had their Awake. All components of a node come before those
    // of its children.
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a2:Awake", "b:Awake", "c:Awake", "d:Awake", //
                             "a:OnEnable", "a2:OnEnable", "b:OnEnable", "c:OnEnable", "d:OnEnable"}));

    Frames(1);
    // Each phase finishes for all components before the next begins, so no Update runs before the
    // last Start. Start belongs to the first frame only, as the second frame below shows.
    EXPECT_EQ(Take(), (Lines{"d:Start", "c:Start", "a:Start", "b:Start", "a2:Start",      //
                             "d:Update", "c:Update", "a:Update", "b:Update", "a2:Update", //
                             "d:LateUpdate", "c:LateUpdate", "a:LateUpdate", "b:LateUpdate", "a2:LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"d:Update", "c:Update", "a:Update", "b:Update", "a2:Update", //
                             "d:LateUpdate", "c:LateUpdate", "a:LateUpdate", "b:LateUpdate", "a2:LateUpdate"}));
}

TEST_F(Lifecycle, AddComponentAfterBeginRunsAwakeAndOnEnableInsideTheCall) {
    Node* n = scene.CreateNode("N");
    scene.Begin();
    Rec(n, "r");
    // Taken before any frame has run, so both hooks must have come from the Rec call itself. Start
    // still waits for the next frame.
    EXPECT_EQ(Take(), (Lines{"r:Awake", "r:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentGetsAwakeOnlyUntilEnabled) {
    Node* n = scene.CreateNode("N");
    // Awake depends on the node being active, not on the component being enabled. Three frames
    // then add no Start or Update.
    Recorder* r = DisabledRec(n, "r");
    scene.Begin();
    Frames(3);
    EXPECT_EQ(Take(), (Lines{"r:Awake"}));

    // OnEnable runs inside the call, but the first Start is left to the next frame.
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"r:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"r:Start", "r:Update", "r:LateUpdate"}));

    r->SetEnabled(false);
    Frames(2);
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"r:OnDisable", "r:OnEnable", "r:Update", "r:LateUpdate"})) << "Start runs once";
}

TEST_F(Lifecycle, ComponentDisabledBeforeItsFirstFrameNeverStarts) {
    Node* n = scene.CreateNode("N");
    Recorder* r = Rec(n, "r");
    scene.Begin();
    // Begin ran OnEnable, but Start is due only in a frame. Disabling in between cancels it, so
    // OnDisable can arrive without a Start ever having run.
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(Take(), (Lines{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    EXPECT_FALSE(r->HasStarted());
}

TEST_F(Lifecycle, ComponentUnderInactiveNodeAwakesWhenTheNodeBecomesActiveInHierarchy) {
    Node* top = scene.CreateNode("Top");
    Node* mid = scene.CreateNode("Mid", top);
    top->SetActive(false);
    // Both flags are off, so switching on Mid alone changes nothing in the hierarchy; the hooks
    // wait until Top is on as well.
    mid->SetActive(false);
    Rec(mid, "m");
    scene.Begin();
    Rec(mid, "late"); // added after Begin, still inactive: nothing yet
    Frames(1);
    EXPECT_TRUE(log.empty());

    mid->SetActive(true); // the parent is still off
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(mid->activeInHierarchy());

    top->SetActive(true);
    // The same batching as in Begin: both Awakes first, then both OnEnables, whether the component
    // was added before or after Begin.
    EXPECT_EQ(Take(), (Lines{"m:Awake", "late:Awake", "m:OnEnable", "late:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"m:Start", "late:Start", "m:Update", "late:Update", "m:LateUpdate", "late:LateUpdate"}));

    // Deactivating stops the subtree's frames; reactivating runs the enable hook again, never Awake.
    top->SetActive(false);
    Frames(2);
    top->SetActive(true);
    Frames(1);
    // The two frames while Top was off leave no lines between OnDisable and OnEnable, and neither
    // Awake nor Start is repeated.
    EXPECT_EQ(Take(), (Lines{"m:OnDisable", "late:OnDisable", "m:OnEnable", "late:OnEnable", //
                             "m:Update", "late:Update", "m:LateUpdate", "late:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    Node* n = scene.CreateNode("N");
    Recorder* a = Rec(n, "a");
    scene.Begin();
    Frames(1);
    Take();
    a->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        Rec(n, "b");
    };
    Frames(1);
    // The new component gets Awake and OnEnable at once but sits out the rest of the frame,
    // including LateUpdate. In the next frame its Start comes before any Update.
    EXPECT_EQ(Take(), (Lines{"a:Update", "b:Awake", "b:OnEnable", "a:LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

// The first-run walk goes in creation order: a component enabled by another's first run starts
// in the same frame when it comes later in that order, in the next when the walk has passed it.
TEST_F(Lifecycle, ComponentEnabledDuringTheFirstRunsStartsWhenTheWalkReachesIt) {
    Node* n = scene.CreateNode("N");
    Rec(n, "a");
    Recorder* b = Rec(n, "b");
    Recorder* c = Rec(n, "c");
    Recorder* d = Rec(n, "d");
    // b lies before c in creation order and d after it, so enabling both from c's Start covers one
    // component the walk has passed and one it has yet to reach.
    b->SetEnabled(false);
    d->SetEnabled(false);
    c->onStart = [&](Recorder&) {
        b->SetEnabled(true);
        d->SetEnabled(true);
    };
    scene.Begin();
    Take();
    Frames(1);
    // Both OnEnable lines appear inside c's Start. The walk then reaches d and starts it, while b,
    // not started, also gets no Update or LateUpdate in this frame.
    EXPECT_EQ(Take(), (Lines{"a:Start", "c:Start", "b:OnEnable", "d:OnEnable", "d:Start", //
                             "a:Update", "c:Update", "d:Update", "a:LateUpdate", "c:LateUpdate", "d:LateUpdate"}));
    Frames(1);
    // Once started, b takes its creation-order place between a and c rather than joining at the
    // end.
    EXPECT_EQ(Take(), (Lines{"b:Start", "a:Update", "b:Update", "c:Update", "d:Update", //
                             "a:LateUpdate", "b:LateUpdate", "c:LateUpdate", "d:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndRunsChildrenBeforeParents) {
    Node* parent = scene.CreateNode("Parent");
    Node* child = scene.CreateNode("Child", parent);
    Node* other = scene.CreateNode("Other");
    Rec(parent, "p");
    Recorder* c = Rec(child, "c");
    Recorder* o = Rec(other, "o");
    scene.Begin();
    Frames(1);
    Take();

    Ref<Node> parentRef(parent), childRef(child);
    Ref<Recorder> childComp(c);
    bool foundAfterDestroy = false;
    // o was created last, so its Update runs after those of p and c. The destroy request therefore
    // falls in mid-frame, with their LateUpdate still to come.
    o->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        Destroy(parent);
        foundAfterDestroy = scene.FindAnywhere("Child") == child && parent->Find("Child") == child;
    };
    Frames(1);
    EXPECT_TRUE(foundAfterDestroy) << "a destroyed node exists until the end of the frame";
    // Removal follows the last LateUpdate. Each component gets its OnDisable and OnDestroy as a
    // pair, the child's pair before the parent's.
    EXPECT_EQ(Take(), (Lines{"p:Update", "c:Update", "o:Update", "p:LateUpdate", "c:LateUpdate", "o:LateUpdate",
                             "c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
    // Destroying the parent clears references to the child node and its component too, though only
    // the parent was passed to Destroy.
    EXPECT_EQ(parentRef.get(), nullptr);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(childComp.get(), nullptr);
    EXPECT_EQ(scene.FindAnywhere("Parent"), nullptr);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"o:Update", "o:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyImmediateRunsTheHooksInsideTheCall) {
    Node* parent = scene.CreateNode("Parent");
    Node* child = scene.CreateNode("Child", parent);
    Recorder* dormant = DisabledRec(parent, "off");
    Rec(child, "c");
    scene.Begin();
    Take();
    Ref<Node> ref(parent);
    Ref<Recorder> dormantRef(dormant);
    DestroyImmediate(parent);
    // No frame has run, so nothing has started, and OnDestroy still comes for both components. It
    // needs an earlier Awake, not a Start.
    EXPECT_EQ(Take(), (Lines{"c:OnDisable", "c:OnDestroy", "off:OnDestroy"})) << "no disable hook for a disabled one";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(dormantRef);
    EXPECT_EQ(scene.Root()->childCount(), 0);
    Frames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsNodeAtTheEndOfTheFrame) {
    Node* n = scene.CreateNode("N");
    Recorder* r = Rec(n, "r");
    scene.Begin();
    Frames(1);
    Take();
    Ref<Recorder> ref(r);
    Destroy(r);
    EXPECT_EQ(n->GetComponent<Recorder>(), r) << "still there until the end of the frame";
    Frames(1);
    // The component still takes part in the frame in which its removal is carried out. The node
    // itself stays, with an empty component list.
    EXPECT_EQ(Take(), (Lines{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(n->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(n->components().empty());
}

TEST_F(Lifecycle, DestroyHookMayDestroyOtherNodes) {
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    Recorder* ra = Rec(a, "a");
    Rec(b, "b");
    scene.Begin();
    Take();
    // This request arrives while the end-of-frame removals are under way. One frame must clear
    // both nodes, so the flush has to go on until no requests are left.
    ra->onDestroy = [&](Recorder&) { Destroy(b); };
    Destroy(a);
    Frames(1);
    EXPECT_EQ(scene.Root()->childCount(), 0) << "a destroy made while flushing is flushed too";
}

TEST_F(Lifecycle, DestroyHookThatTouchesItsOwnDyingSubtreeIsSafe) {
    Node* parent = scene.CreateNode("Parent");
    Node* child = scene.CreateNode("Child", parent);
    Rec(parent, "p");
    Recorder* c = Rec(child, "c");
    scene.Begin();
    Frames(1);
    Take();
    // Runs while the parent's subtree is being taken apart: c has had its OnDisable, and p has had
    // neither hook yet.
    c->onDestroy = [&](Recorder&) {
        Rec(scene.CreateNode("Spark", parent), "spark"); // lands in the subtree being removed
        DestroyImmediate(parent);                        // already on its way out
        DestroyImmediate(child);
        child->SetParent(nullptr); // cannot escape either
    };
    // Must exist before the destroy call, because the message it looks for is logged from inside
    // the hook.
    LogCapture cap;
    DestroyImmediate(parent);
    // Parent still counts as active, so spark wakes at once. It is torn down last, after p, since
    // it joined late. The nested destroy calls add no lines: each hook runs once.
    EXPECT_EQ(Take(), (Lines{"c:OnDisable", "c:OnDestroy", "spark:Awake", "spark:OnEnable", "p:OnDisable",
                             "p:OnDestroy", "spark:OnDisable", "spark:OnDestroy"}));
    EXPECT_EQ(scene.Root()->childCount(), 0);
    EXPECT_TRUE(cap.Contains("Child is being destroyed"));
    // Two quiet frames show that nothing from the removed subtree, spark included, is still being
    // updated.
    Frames(2);
    EXPECT_TRUE(log.empty());
}

// The singleton-slot pattern of the game's managers.
class SlotHolder : public Component {
    QV_COMPONENT(SlotHolder)
public:
    // Static, so it outlives any scene and would keep pointing at a destroyed component if
    // OnDestroy did not clear it.
    static SlotHolder* _instance;
    void Awake() override { _instance = this; }
    void OnDestroy() override {
        // Clears the slot only for its current owner, so a holder that has been replaced does not
        // wipe out its successor when it goes.
        if (_instance == this) _instance = nullptr;
    }
};
SlotHolder* SlotHolder::_instance = nullptr;

TEST(SingletonSlot, IsSetInAwakeAndClearedWhenTheSceneEnds) {
    // The second round shows that the slot can be filled again after a scene has ended.
    for (int round = 0; round < 2; ++round) {
        {
            // The scene lives in an inner block, so its destructor, and with it OnDestroy, runs
            // before the check that follows the block.
            Scene scene;
            Node* deep = scene.CreateNode("Child", scene.CreateNode("Managers"));
            auto* m = deep->AddComponent<SlotHolder>();
            EXPECT_EQ(SlotHolder::_instance, nullptr) << "round " << round;
            scene.Begin();
            EXPECT_EQ(SlotHolder::_instance, m);
            scene.Frame(1.0f / 60);
        }
        EXPECT_EQ(SlotHolder::_instance, nullptr) << "round " << round;
    }
}

TEST(SceneCurrent, IsTheNewestLiveSceneWhateverOrderScenesEndIn) {
    auto first = std::make_unique<Scene>();
    auto second = std::make_unique<Scene>();
    EXPECT_EQ(Scene::Current(), second.get());
    // A fixture replacing its scene: the new one exists before the old one ends.
    first.reset();
    // Ending an older scene must not disturb the current one; only when no scene is left does
    // Current return null.
    EXPECT_EQ(Scene::Current(), second.get());
    second.reset();
    EXPECT_EQ(Scene::Current(), nullptr);
}

// --- fixed steps ---

TEST_F(Lifecycle, FixedStepsCatchUpWithScaledTime) {
    int steps = 0;
    scene.fixedStep = [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++steps;
    };
    struct Case {
        int frames;
        float dt;
        int expected;
    };
    // Expected counts are total time over 0.02: 0.06 gives 3, six frames of 1/60 make 0.1 and give
    // 5, sixty make 1 second and give 50. Each total sits right on a step boundary, so float
    // rounding in the sum must not lose the last step.
    for (const Case& k : {Case{1, 0.06f, 3}, Case{6, 1.0f / 60, 5}, Case{60, 1.0f / 60, 50}, Case{3, 0.02f, 3}}) {
        steps = 0;
        // Drops time left over from the previous case, which could otherwise add a step to this
        // one.
        scene.physicsAccumulator = 0;
        Frames(k.frames, k.dt);
        EXPECT_EQ(steps, k.expected) << k.frames << " frames of " << k.dt;
    }

    steps = 0;
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(steps, 0) << "time scale 0 stops physics";
    // The time scale is global rather than part of the scene, so it is put back for the tests that
    // follow.
    Time::SetTimeScale(1);
}

} // namespace
