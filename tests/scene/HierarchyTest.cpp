// Lookup by name and path, component searches, sibling order and template copies.
#include <algorithm>

#include "scene/SceneFixture.h"

using namespace qv;
using qvtest::Lines;
using qvtest::Recorder;

namespace {

// Each test builds a small tree in the inherited scene and checks results against the raw pointers
// it kept. Only the instantiate tests call Begin; the others show that lookup, sibling order and
// removal already work on a scene that has not begun.
class Hierarchy : public qvtest::SceneTest {};

TEST_F(Hierarchy, FindWalksDirectChildrenActiveOrNot) {
    Node* panel = scene.CreateNode("Panel");
    Node* button = scene.CreateNode("Button", panel);
    Node* text = scene.CreateNode("Text", button);
    // Button is off for all lookups below, both as the target and as a step on the way to Text, so
    // Find must ignore the active flag, unlike FindAnywhere.
    button->SetActive(false);
    EXPECT_EQ(panel->Find("Button"), button);
    EXPECT_EQ(panel->Find("Button/Text"), text);
    EXPECT_EQ(panel->Find("Text"), nullptr) << "grandchildren are not direct children";
    EXPECT_EQ(panel->Find("Button/Nope"), nullptr);
    // A missing first segment ends the lookup with null, even though a Text exists deeper in the
    // tree.
    EXPECT_EQ(panel->Find("Nope/Text"), nullptr);
}

// Three nodes share the name X. Depth first they come as Off/X, A/Inner/X and the top-level X; a
// breadth-first search would meet the top-level one before the one under Inner.
TEST_F(Hierarchy, FindAnywhereReturnsTheFirstActiveNodeInHierarchyOrder) {
    Node* off = scene.CreateNode("Off");
    Node* hiddenX = scene.CreateNode("X", off);
    Node* a = scene.CreateNode("A");
    Node* deepX = scene.CreateNode("X", scene.CreateNode("Inner", a));
    Node* shallowX = scene.CreateNode("X");
    // Off/X would be the first match. Its own flag stays on, so it is the inactive ancestor that
    // hides it.
    off->SetActive(false);
    (void)hiddenX;
    EXPECT_EQ(scene.FindAnywhere("X"), deepX) << "depth first, inactive subtrees skipped";
    deepX->SetActive(false);
    EXPECT_EQ(scene.FindAnywhere("X"), shallowX);
    shallowX->SetActive(false);
    EXPECT_EQ(scene.FindAnywhere("X"), nullptr);
    Node* tmpl = scene.CreateAssetNode("Template");
    (void)tmpl;
    EXPECT_EQ(scene.FindAnywhere("Template"), nullptr) << "templates are never found";
}

// The id tells search results apart and shows their order.
class Marker : public Component {
    QV_COMPONENT(Marker)
public:
    int id = 0;
};

Marker* Mark(Node* n, int id) {
    auto* m = n->AddComponent<Marker>();
    m->id = id;
    return m;
}

// The tree is Root > Off (inactive) > OffChild with id 1, and Root > On with id 2 > Leaf with id
// 3. Ids rise in depth-first order, so a full search must yield 1, 2, 3.
TEST_F(Hierarchy, ComponentSearchesGoSelfFirstAndSkipInactiveUnlessAsked) {
    Node* root = scene.CreateNode("Root");
    Node* off = scene.CreateNode("Off", root);
    Node* offChild = scene.CreateNode("OffChild", off);
    Node* on = scene.CreateNode("On", root);
    Node* leaf = scene.CreateNode("Leaf", on);
    Mark(offChild, 1);
    Mark(on, 2);
    Mark(leaf, 3);
    off->SetActive(false);

    // Root carries no marker yet and the Off branch is skipped, which leaves On as the first hit.
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 2);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->id, 1) << "depth first, in sibling order";
    std::vector<int> ids;
    for (auto* m : root->GetComponentsInChildren<Marker>(true)) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);

    // Root gets its marker only now, because from here on it answers every downward search that
    // starts at Root.
    Mark(root, 0);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 0) << "self first";
    EXPECT_EQ(leaf->GetComponentInParent<Marker>()->id, 3) << "self first";
    EXPECT_EQ(scene.CreateNode("Sub", leaf)->GetComponentInParent<Marker>()->id, 3);

    Node* offLeaf = scene.CreateNode("OffLeaf", offChild);
    // The climb passes OffChild, whose id 1 is hidden because Off is inactive, then Off, which has
    // no marker, and ends at Root with id 0.
    EXPECT_EQ(offLeaf->GetComponentInParent<Marker>()->id, 0) << "inactive ancestors are skipped";
    EXPECT_EQ(offLeaf->GetComponentInParent<Marker>(true)->id, 1);
    // The start node gets no exception: Off is inactive, so neither it nor the marker below it is
    // considered.
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
}

class SubMarker : public Marker {
    QV_COMPONENT(SubMarker)
};
struct Tagged { // a second base, which sits after the component in the object
    virtual ~Tagged() = default;
    int tag = 7;
};
// Tagged is not a Component, and its part of the object does not start where the Component part
// does. A lookup by Tagged must therefore return a shifted pointer, not the component's address
// under another type.
class TaggedPart : public Component, public Tagged {
    QV_COMPONENT(TaggedPart)
};

TEST_F(Hierarchy, TypeLookupsFindBasesAndSecondBasesTheSameEachTime) {
    Node* n = scene.CreateNode("N");
    // Marker is added before SubMarker, and both satisfy a lookup for Marker. The single lookup
    // must return the first one added, the list both in that order.
    auto* marker = n->AddComponent<Marker>();
    auto* sub = n->AddComponent<SubMarker>();
    auto* tagged = n->AddComponent<TaggedPart>();
    // Bare gives the failing lookups a node of their own, so that a "not found" answer is also
    // asked for twice.
    Node* bare = scene.CreateNode("Bare");
    bare->AddComponent<TaggedPart>();
    for (int round = 0; round < 2; ++round) { // the second round answers from what the first learnt
        EXPECT_EQ(n->GetComponent<Marker>(), marker);
        EXPECT_EQ(n->GetComponent<SubMarker>(), sub);
        EXPECT_EQ(n->GetComponents<Marker>(), (std::vector<Marker*>{marker, sub}));
        // The cast applies the shift to the second base; reading tag as 7 then shows that the
        // pointer really lands on that part.
        EXPECT_EQ(n->GetComponent<Tagged>(), static_cast<Tagged*>(tagged));
        EXPECT_EQ(n->GetComponent<Tagged>()->tag, 7);
        EXPECT_EQ(n->GetComponent<TaggedPart>(), tagged);
        EXPECT_EQ(bare->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(bare->GetComponentInParent<SubMarker>(), nullptr);
    }
}

// The order goes from a b c to b c a, then to c b a once c moves to index 0. The move pushes b
// from 0 to 1 and leaves a at 2.
TEST_F(Hierarchy, SiblingIndexOrdersChildren) {
    Node* p = scene.CreateNode("P");
    Node* a = scene.CreateNode("a", p);
    Node* b = scene.CreateNode("b", p);
    Node* c = scene.CreateNode("c", p);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->GetChild(2), a);
    c->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    EXPECT_EQ(a->GetSiblingIndex(), 2);
}

TEST_F(Hierarchy, RemovingChildrenKeepsTheRestInOrderAndFreesOnlyThem) {
    // Which of five siblings go, in the order they go: from the front, the back, the middle.
    const std::vector<std::vector<int>> cases = {{0, 1, 2}, {4, 3}, {2}, {1, 3, 0, 4, 2}};
    for (const auto& gone : cases) {
        Node* p = scene.CreateNode("P");
        // A Ref reads as null once its target is destroyed, so these lists can be checked after
        // the removals where raw pointers would dangle.
        std::vector<Ref<Node>> kids, grandkids;
        for (int i = 0; i < 5; ++i) {
            kids.emplace_back(scene.CreateNode(std::to_string(i), p));
            grandkids.emplace_back(scene.CreateNode("g", kids.back()));
        }
        // The numbers name siblings by creation order, not by current index. kids never shrinks,
        // so in {1, 3, 0, 4, 2} the 3 still means node "3" after "1" has gone.
        for (int i : gone) DestroyImmediate(kids[size_t(i)].get());
        // Names are single digits, so joining them shows both who is left and in what order: {0,
        // 1, 2} must leave "34", {4, 3} must leave "012" and the last case an empty string.
        std::string left, expect;
        for (int i = 0; i < p->childCount(); ++i) left += p->GetChild(i)->name;
        for (int i = 0; i < 5; ++i) {
            const bool went = std::find(gone.begin(), gone.end(), i) != gone.end();
            if (!went) expect += std::to_string(i);
            EXPECT_EQ(kids[size_t(i)] == nullptr, went) << i;
            // Each grandchild must go exactly when its own parent goes, which catches a removal
            // that frees the wrong subtree.
            EXPECT_EQ(grandkids[size_t(i)] == nullptr, went) << i;
        }
        EXPECT_EQ(left, expect);
        DestroyImmediate(p);
    }
}

TEST_F(Hierarchy, SetAsLastSiblingOfTheLastChangesNothing) {
    Node* p = scene.CreateNode("P");
    Node* a = scene.CreateNode("a", p);
    Node* b = scene.CreateNode("b", p);
    // The version is only compared for equality. Moving b, already last, must leave it alone,
    // while the real move of a must change it.
    const uint64_t shape = scene.StructureVersion();
    b->SetAsLastSibling();
    EXPECT_EQ(scene.StructureVersion(), shape);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(1), a);
    EXPECT_NE(scene.StructureVersion(), shape);
}

TEST_F(Hierarchy, LayerIsPerNode) {
    Node* p = scene.CreateNode("P");
    Node* c = scene.CreateNode("C", p);
    p->layer = 8;
    EXPECT_EQ(c->layer, 0);
}

// --- template copies ---

class Part : public Component {
    QV_COMPONENT(Part)
public:
    int hits = 0;
    void Fields(FieldVisitor& v) override { QV_FIELD(v, hits); }
};

// Holds one reference of each kind a copy must handle: a node and a component inside the template,
// a node outside it, the component itself, and a list that mixes inside and outside.
class Rig : public Component {
    QV_COMPONENT(Rig)
public:
    Ref<Node> muzzle;
    Ref<Part> part;
    Ref<Node> world; // outside the template
    Ref<Rig> self;
    std::vector<Ref<Node>> spots;
    float speed = 0;
    void Fields(FieldVisitor& v) override {
        QV_FIELD(v, muzzle);
        QV_FIELD(v, part);
        QV_FIELD(v, world);
        QV_FIELD(v, self);
        QV_FIELD(v, spots);
        QV_FIELD(v, speed);
    }
    void Awake() override {
        // Prints -1 for a null part, so a 4 in the log shows that the reference and the hits
        // behind it were in place before Awake ran.
        if (log) log->push_back("Rig:Awake:" + std::to_string(part ? part->hits : -1));
    }
    // Not among the visited fields, yet the copy's Awake writes through it, so the copy must
    // already have this pointer by then.
    Lines* log = nullptr;
};

TEST_F(Hierarchy, InstantiateCopiesComponentsAndRemapsReferencesInsideTheTemplate) {
    Node* world = scene.CreateNode("World");
    Node* tmpl = scene.CreateAssetNode("Bow");
    Node* muzzle = scene.CreateNode("Muzzle", tmpl);
    Node* spot = scene.CreateNode("Spot", muzzle);
    tmpl->layer = 9;
    tmpl->localPosition = {1, 2, 3};
    Part* part = muzzle->AddComponent<Part>();
    part->hits = 4;
    Rig* rig = tmpl->AddComponent<Rig>();
    rig->muzzle = muzzle;
    rig->part = part;
    rig->world = world;
    rig->self = rig;
    // One entry inside and one outside, so remapping has to be decided per element, not for the
    // list as a whole.
    rig->spots = {Ref<Node>(spot), Ref<Node>(world)};
    rig->speed = 2.5f;
    rig->log = &log;
    Rec(spot, "spot");
    scene.Begin();
    EXPECT_TRUE(log.empty()) << "templates are never active";

    Node* holder = scene.CreateNode("Holder");
    Node* copy = scene.Instantiate(tmpl, holder);
    // Awake runs through the whole copied tree before the first OnEnable. Rig logs only its Awake,
    // hence three lines.
    EXPECT_EQ(Take(), (Lines{"Rig:Awake:4", "spot:Awake", "spot:OnEnable"})) << "hooks run inside the call";
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(copy->name, "Bow");
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->layer, 9);
    EXPECT_EQ(copy->localPosition, Vec3(1, 2, 3)) << "local values are kept";
    EXPECT_TRUE(copy->activeInHierarchy());

    Rig* r2 = copy->GetComponent<Rig>();
    ASSERT_NE(r2, nullptr);
    Node* muzzle2 = copy->Find("Muzzle");
    Node* spot2 = copy->Find("Muzzle/Spot");
    ASSERT_NE(muzzle2, nullptr);
    ASSERT_NE(spot2, nullptr);
    EXPECT_NE(muzzle2, muzzle);
    EXPECT_EQ(r2->muzzle.get(), muzzle2);
    // The reference must lead to the Part on the copied Muzzle, not to the template's Part, which
    // also holds 4 hits.
    EXPECT_EQ(r2->part.get(), muzzle2->GetComponent<Part>());
    EXPECT_EQ(r2->part->hits, 4);
    EXPECT_EQ(r2->self.get(), r2);
    EXPECT_EQ(r2->world.get(), world) << "references outside the template stay";
    ASSERT_EQ(r2->spots.size(), 2u);
    EXPECT_EQ(r2->spots[0].get(), spot2);
    EXPECT_EQ(r2->spots[1].get(), world);
    EXPECT_FLOAT_EQ(r2->speed, 2.5f);
    // The template is untouched.
    EXPECT_EQ(rig->muzzle.get(), muzzle);
    EXPECT_EQ(rig->part.get(), part);

    // Copies are independent objects.
    r2->part->hits = 9;
    EXPECT_EQ(part->hits, 4);
    DestroyImmediate(copy);
    // Reading through the template's own reference shows that destroying the copy did not take the
    // template's Part with it.
    EXPECT_EQ(rig->part->hits, 4);
}

TEST_F(Hierarchy, InstantiateKeepsTheTemplatesActiveFlagAndEnabledFlags) {
    Node* tmpl = scene.CreateAssetNode("T");
    Rec(tmpl, "t");
    Node* offTmpl = scene.CreateAssetNode("Off");
    offTmpl->SetActive(false);
    Rec(offTmpl, "off");
    Node* sleepy = scene.CreateAssetNode("Sleepy");
    DisabledRec(sleepy, "sleepy");
    scene.Begin();

    Node* a = scene.Instantiate(tmpl);
    EXPECT_TRUE(a->activeSelf());
    // Without a parent argument the copy goes directly under the scene root.
    EXPECT_EQ(a->parent(), scene.Root());
    Node* b = scene.Instantiate(offTmpl);
    EXPECT_FALSE(b->activeSelf());
    Node* c = scene.Instantiate(sleepy);
    EXPECT_FALSE(c->GetComponent<Recorder>()->enabled());
    // The copy of Off logs nothing because its node is inactive, while a disabled component on an
    // active node still gets Awake. The hooks held back for Off run when its copy is activated
    // below.
    EXPECT_EQ(Take(), (Lines{"t:Awake", "t:OnEnable", "sleepy:Awake"}));
    b->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"off:Awake", "off:OnEnable"}));
}

TEST_F(Hierarchy, InstantiateOfALiveNodeCopiesItsCurrentState) {
    Node* live = scene.CreateNode("Live");
    Part* p = live->AddComponent<Part>();
    scene.Begin();
    p->hits = 3;
    // The copy is placed under its own source, so the walk over the source's children must not
    // pick up the copy itself; live ends with exactly one child. The 3 was set after Begin, so it
    // is a run-time value.
    Node* copy = scene.Instantiate(live, live);
    EXPECT_EQ(copy->GetComponent<Part>()->hits, 3);
    EXPECT_EQ(copy->parent(), live);
    EXPECT_EQ(live->childCount(), 1);
}

} // namespace
