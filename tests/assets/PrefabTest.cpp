/*
 * Checks how prefab trees are read from JSON into a scene, copied, written back and read ahead of
 * use. Several tests go through Loaded, which ties a scene, an asset store and a list of problems
 * together, so that a template named in a file resolves into the same scene. Faults in the content
 * go into the list while the readable rest still loads, so the tests look at both the returned
 * node and the list. A tree loaded without a parent is an inactive template, and copies made from
 * it are live. FieldProbe carries the various kinds of field, and AwakeProbe records what a
 * component sees when its hook runs.
 */
#include "assets/Prefab.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "assets/Assets.h"
#include "assets/FieldProbe.h"
#include "components/Animator.h"
#include "components/Camera.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "components/Rigidbody.h"
#include "core/Log.h"
#include "scene/Scene.h"

using namespace qv;

namespace {
// Root given to Assets and also the prefix of the paths in reported problems, which are compared
// with it exactly.
const std::string kFixture = std::string(QUELVAR_SOURCE_DIR) + "/tests/fixtures/prefabs";

// Compares the length of the difference, not each axis: three axes off by 0.00006 each give about
// 0.000104 and fail.
bool Near(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; }

// Members are built in this order and destroyed in reverse, so the log already captures while the
// scene and assets are built and still does while they go. The list of problems keeps growing over
// several loads.
struct Loaded {
    LogCapture log;
    Scene scene;
    Assets assets{kFixture};
    std::vector<ContentProblem> problems;
    // The path is taken from the prefabs folder. Asset names are looked up for this same scene,
    // since a reference has to point at a template living beside the loaded tree. The null parent
    // puts the tree under the asset root.
    Node* Load(const std::string& rel) {
        PrefabLoadOptions o;
        o.findAsset = [this](const std::string& n) { return assets.Template(n, &scene); };
        return LoadPrefabFile(scene, kFixture + "/prefabs/" + rel, problems, nullptr, o);
    }
};
} // namespace

TEST(Prefab, LoadsNodesComponentsAndEveryKindOfField) {
    Loaded t;
    Node* rig = t.Load("Rig.json");
    ASSERT_NE(rig, nullptr);
    // Prints the text of any problem and lets the test go on, which tells more than a failed count
    // would.
    for (auto& p : t.problems) ADD_FAILURE() << p.Text();
    EXPECT_EQ(rig->parent(), t.scene.AssetRoot());
    EXPECT_FALSE(rig->activeInHierarchy());

    EXPECT_EQ(rig->name, "Rig");
    EXPECT_EQ(rig->layer, 9);
    EXPECT_TRUE(Near(rig->localPosition, {1, 2, 3}));
    // Tests the rotation by what it does: +Z turns to +X, a quarter turn about Y. Comparing
    // quaternions directly would be stricter than needed, as q and -q are the same rotation.
    EXPECT_TRUE(Near(rig->localRotation * Vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(Near(rig->localScale, {2, 2, 2}));
    Node* body = rig->Find("Body");
    Node* head = rig->Find("Body/Head");
    ASSERT_TRUE(body && head);
    // Body is switched off but Head keeps its own flag, so activeSelf must not take the parent's
    // state into account.
    EXPECT_FALSE(body->activeSelf());
    EXPECT_TRUE(head->activeSelf());
    EXPECT_TRUE(Near(head->localScale, {1, 2, 3}));

    auto* p = rig->GetComponent<FieldProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->offset2, Vec2(1, 2));
    EXPECT_EQ(p->offset3, Vec3(1, 2, 3));
    EXPECT_EQ(p->tint4, Vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // Alpha is held in eight bits in the file's colour text, so half is 128 / 255, about 0.502,
    // and not 0.5.
    EXPECT_EQ(p->color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(p->mode, ProbeMode::Fast);
    EXPECT_EQ(int(p->rawMode), 2);
    EXPECT_EQ(p->ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(p->texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->points, (std::vector<Vec3>{{0, 0, 0}, {1, 1, 1}}));

    // References: paths from the root, the root itself, the first component of the field's type
    // on a node (skipping the mesh components before it), lists with nulls, and a template.
    EXPECT_EQ(p->head.get(), head);
    EXPECT_EQ(p->self.get(), rig);
    EXPECT_EQ(p->bodyCollider.get(), body->GetComponent<SphereCollider>());
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].get(), body);
    EXPECT_EQ(p->targets[1].get(), head);
    // A null in the list keeps its slot, so the entries keep the positions they have in the file.
    EXPECT_EQ(p->targets[2].get(), nullptr);
    EXPECT_EQ(p->template_.get(), t.assets.Template("Target_3", &t.scene));
    // Without this check the comparison above would also pass if both the lookup and the field
    // were null.
    ASSERT_NE(p->template_.get(), nullptr);

    auto* mesh = body->GetComponent<MeshFilter>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mesh.kind, PrimitiveKind::Sphere);
    EXPECT_FLOAT_EQ(mesh->mesh.radius, 0.7f);
    auto* renderer = body->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_EQ(renderer->material.color, Color(0, 1, 0, 1));
    EXPECT_EQ(renderer->material.GetColor("_TintColor"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(renderer->material.shader, "Lit/Diffuse");
    auto* sphere = body->GetComponent<SphereCollider>();
    EXPECT_TRUE(sphere->isTrigger);
    EXPECT_TRUE(sphere->enabled());

    auto* cam = head->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // As a 32-bit mask, -1 has every bit set, including the sign bit, which stands for layer 31.
    EXPECT_EQ(cam->cullingMask, -1);
    EXPECT_TRUE(cam->DrawsLayer(31));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_EQ(cam->sensorSize, Vec2(30, 24));
    EXPECT_EQ(cam->lensShift, Vec2(0.1f, -0.2f));

    auto* anim = rig->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    // The scene has not begun or been updated here, so these are the values the animator has
    // straight after loading.
    EXPECT_EQ(anim->CurrentState(), "BowDraw");
    EXPECT_FLOAT_EQ(anim->GetFloat("SingSpeed"), 1);
    EXPECT_FALSE(anim->GetBool("BeginShoot"));
}

TEST(Prefab, EachCopyPointsAtItsOwnPartsAndSharesOutsideReferences) {
    Loaded t;
    Node* rig = t.Load("Rig.json");
    ASSERT_NE(rig, nullptr);
    // The scene begins before the copies are made, so they are created in a running scene.
    t.scene.Begin();
    Node* a = t.scene.Instantiate(rig);
    Node* b = t.scene.Instantiate(rig);
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(a->parent(), t.scene.Root());
    EXPECT_TRUE(a->activeInHierarchy());
    // Template and both copies share the name "Rig"; the search has to skip the first and return
    // the earlier copy.
    EXPECT_EQ(t.scene.FindAnywhere("Rig"), a); // the template itself is never found

    Node* tmpl = t.assets.Template("Target_3", &t.scene);
    // Both copies are checked, because a reference left pointing into the template or into the
    // other copy would still be non-null and look right by name.
    for (Node* copy : {a, b}) {
        auto* p = copy->GetComponent<FieldProbe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->head.get(), copy->Find("Body/Head"));
        EXPECT_EQ(p->self.get(), copy);
        EXPECT_EQ(p->bodyCollider.get(), copy->Find("Body")->GetComponent<SphereCollider>());
        ASSERT_EQ(p->targets.size(), 3u);
        EXPECT_EQ(p->targets[0].get(), copy->Find("Body"));
        EXPECT_EQ(p->targets[1].get(), copy->Find("Body/Head"));
        EXPECT_EQ(p->template_.get(), tmpl); // outside the copied tree: stays as it is
        EXPECT_EQ(p->count, 7);
        EXPECT_FALSE(copy->Find("Body")->GetComponent<MeshRenderer>()->enabled());
    }

    // A template that names itself by asset name: the template points at itself, and since that
    // is a reference inside the copied tree, each copy points at the copy, as with ".".
    EXPECT_EQ(tmpl->GetComponent<FieldProbe>()->template_.get(), tmpl);
    Node* target = t.assets.Instantiate("Target_3");
    ASSERT_NE(target, nullptr);
    auto* tp = target->GetComponent<FieldProbe>();
    EXPECT_EQ(tp->self.get(), target);
    EXPECT_EQ(tp->template_.get(), target);
}

// The broken file must still give a root, with its problems listed in a fixed order and the sound
// fields filled in.
TEST(Prefab, ReportsEachProblemWithFileNodeAndFieldAndLoadsTheRest) {
    Loaded t;
    Node* root = t.Load("bad/Broken.json");
    ASSERT_NE(root, nullptr);
    // Node and field have to match exactly, while message is a fragment that must occur in the
    // reported text.
    struct Case {
        const char* node;
        const char* field;
        const char* message;
    };
    // Order matters. The three reference problems of the root come after those of Broken/Body,
    // because references are resolved once the whole tree has been read: a path such as
    // "Body/Nose" can't be judged before the children exist.
    const Case expected[] = {
        {"Broken", "colour", "unknown key"},
        {"Broken", "NoSuchThing", "unknown component type \"NoSuchThing\""},
        {"Broken", "Rigidbody.mass", "expected a number, got \"heavy\""},
        {"Broken", "Rigidbody.massive", "unknown field"},
        {"Broken", "FieldProbe.count", "expected an integer, got 1.5"},
        {"Broken", "FieldProbe.mode", "one of Slow, Fast"},
        {"Broken/Body", "layer", "0 to 31"},
        {"Broken/Body", "MeshFilter", "indices[2] = 3 is outside the 3 vertices"},
        {"Broken", "FieldProbe.head", "no node at path \"Body/Nose\""},
        {"Broken", "FieldProbe.bodyCollider", "no component of the field's type on \"Arm\""},
        {"Broken", "FieldProbe.template", "no template \"Nowhere\""},
    };
    // Catches problems too many as well as too few, and stops the loop below from indexing past
    // the end of the list.
    ASSERT_EQ(t.problems.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& p = t.problems[i];
        EXPECT_EQ(p.file, kFixture + "/prefabs/bad/Broken.json");
        EXPECT_EQ(p.node, expected[i].node);
        EXPECT_EQ(p.field, expected[i].field);
        EXPECT_NE(p.message.find(expected[i].message), std::string::npos) << p.message;
        // A problem is also logged with the same text, not just returned.
        EXPECT_TRUE(t.log.Contains(p.Text()));
    }
    // Entry 2 is the Rigidbody.mass row; it pins the full layout of file, node, field and message,
    // of which the loop compares the parts.
    EXPECT_EQ(t.problems[2].Text(), kFixture + "/prefabs/bad/Broken.json: node \"Broken\": Rigidbody.mass: "
                                               "expected a number, got \"heavy\"");
    // What could be read was read.
    ASSERT_NE(root->GetComponent<FieldProbe>(), nullptr);
    // speed sits in the same component as the rejected count and mode, so one bad field must not
    // discard its neighbours.
    EXPECT_FLOAT_EQ(root->GetComponent<FieldProbe>()->speed, 4);
    // The component itself survives although neither mass nor massive could be used.
    EXPECT_NE(root->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(root->Find("Arm"), nullptr);
    // A layer outside 0 to 31 is refused and leaves 0, rather than being clamped to 31.
    EXPECT_EQ(root->Find("Body")->layer, 0);
}

TEST(Prefab, TextThatIsNotATreeIsReportedWithItsPosition) {
    LogCapture log;
    Scene scene;
    struct Case {
        const char* text;
        const char* message;
    };
    // Lines and columns count from 1: in the first text the closing brace is the eleventh
    // character of the second line. The slash is refused because it separates the names in paths
    // such as "Body/Head".
    const Case cases[] = {
        {"{\"name\": \"A\",\n \"layer\": }", "line 2, column 11"},
        {"[1, 2]", "expected a node object at the top"},
        {"{\"name\": \"A\", \"children\": [{\"layer\": 1}, 3]}", "a node needs a name"},
        {"{\"name\": \"A/B\"}", "cannot contain '/'"},
    };
    // A fresh list for each text makes problems[0] belong to that text; any further problems are
    // not looked at.
    for (auto& c : cases) {
        std::vector<ContentProblem> problems;
        LoadPrefabText(scene, c.text, "inline.json", problems);
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_EQ(problems[0].file, "inline.json");
        EXPECT_NE(problems[0].Text().find(c.message), std::string::npos) << problems[0].Text();
    }
}

TEST(Prefab, WritingAndReadingBackGivesTheSameTree) {
    Loaded t;
    Node* rig = t.Load("Rig.json");
    ASSERT_NE(rig, nullptr);
    PrefabWriteOptions w;
    // Gives the writer a template's asset name, so a reference to it becomes an "asset" entry
    // instead of a path.
    w.assetNameOf = [&](const Node* n) { return t.assets.TemplateNameOf(n); };
    Json first = WritePrefab(rig, w);
    EXPECT_EQ(first["components"][0]["template"], Json({{"asset", "Target_3"}}));
    EXPECT_EQ(first["components"][0]["head"], "Body/Head");
    EXPECT_EQ(first["components"][0]["self"], ".");
    EXPECT_EQ(first["components"][0]["mode"], "Fast");
    // Alpha 128 / 255 goes back to the byte 128, hex 80, behind the red ff0000.
    EXPECT_EQ(first["components"][0]["color"], "#ff000080");
    // Compares the written digits, not the number, so a float widened to a long decimal would show
    // up.
    EXPECT_EQ(first["components"][0]["speed"].dump(), "1.5");
    EXPECT_EQ(first["children"][0]["components"][1]["enabled"], false);

    PrefabLoadOptions o;
    o.findAsset = [&](const std::string& n) { return t.assets.Template(n, &t.scene); };
    // Uses the same lookup as the first load, so that "Target_3" resolves to the same template
    // again.
    Node* again = LoadPrefabText(t.scene, first.dump(2), "written.json", t.problems, nullptr, o);
    ASSERT_NE(again, nullptr);
    for (auto& p : t.problems) ADD_FAILURE() << p.Text();
    Json second = WritePrefab(again, w);
    // Comparing the text also catches changes in order or number format that comparing values
    // could miss.
    EXPECT_EQ(first.dump(2), second.dump(2));
    auto* p = again->GetComponent<FieldProbe>();
    // The references must lead into the new tree; the old rig still exists in the scene with nodes
    // of the same names.
    EXPECT_EQ(p->head.get(), again->Find("Body/Head"));
    EXPECT_EQ(p->bodyCollider.get(), again->Find("Body")->GetComponent<SphereCollider>());

    // A reference that leaves the written tree is named, and reading it back is a problem.
    p->head = t.scene.CreateNode("Elsewhere");
    Json outside = WritePrefab(again, w);
    EXPECT_EQ(outside["components"][0]["head"], Json({{"outside", "Elsewhere"}}));
    // A separate list, so the count below covers this one load.
    std::vector<ContentProblem> problems;
    LoadPrefabJson(t.scene, outside, "outside.json", problems, nullptr, o);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "FieldProbe.head");
}

namespace {
// Records what its fields hold at the moment Awake runs. The log is static, shared by all
// instances, so a test has to clear it first.
struct AwakeProbe : Component {
    QV_COMPONENT(AwakeProbe)
    Ref<Node> other;
    float value = 0;
    static inline std::vector<std::string> log;
    // The visited names are the keys used in the JSON, "other" and "value".
    void Fields(FieldVisitor& v) override {
        QV_FIELD(v, other);
        QV_FIELD(v, value);
    }
    // Truncates the value to an integer for short text: 3 pointing at B gives "awake 3 B", and an
    // unset reference shows as "-".
    void Awake() override { log.push_back("awake " + std::to_string(int(value)) + " " + (other ? other->name : "-")); }
};
// Makes the type name known to the loader; an unregistered name is reported as an unknown
// component type.
QV_REGISTER_COMPONENT(AwakeProbe);
} // namespace

TEST(Prefab, LoadingUnderAnActiveParentRunsHooksWithFieldsAndReferencesInPlace) {
    AwakeProbe::log.clear();
    Scene scene;
    scene.Begin();
    std::vector<ContentProblem> problems;
    Node* parent = scene.CreateNode("Parent");
    // "other" names a child that comes after the components in the text. If Awake ran as soon as
    // the component was made, the reference would still be empty and the log would read "awake 3
    // -".
    Node* root = LoadPrefabText(
        scene,
        R"({"name": "A", "components": [{"type": "AwakeProbe", "value": 3, "other": "B"}], "children": [{"name": "B"}]})",
        "inline", problems, parent);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(root->parent(), parent);
    EXPECT_TRUE(root->activeInHierarchy());
    // Comparing the whole log also proves that Awake ran once.
    EXPECT_EQ(AwakeProbe::log, (std::vector<std::string>{"awake 3 B"}));
}

TEST(Prefab, FilesReadAheadLoadAsReadThenAndANewListReadsTheFilesAgain) {
    LogCapture log;
    Scene scene;
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("quelvar-ahead-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next read; opening it again replaces the old content.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("good.json", R"({"name": "A", "children": [{"name": "B", "layer": 3}]})");
    write("bad.json", "{\"name\": \"A\",\n \"layer\": }");
    // Returns the loaded tree as text, or "none" when nothing loads, so results can be compared
    // although each load makes new nodes.
    auto load = [&](const char* name, std::vector<ContentProblem>& problems) {
        Node* n = LoadPrefabFile(scene, dir / name, problems);
        return n ? WritePrefab(n, {}).dump() : std::string("none");
    };
    std::vector<ContentProblem> plainProblems, aheadProblems;
    // The yardstick: both files loaded the ordinary way before anything is read ahead.
    const std::string plain = load("good.json", plainProblems) + load("bad.json", plainProblems);
    // Includes a file that doesn't exist; that must surface as a problem when it is loaded, not
    // here.
    ReadPrefabsAhead({dir / "good.json", dir / "bad.json", dir / "missing.json"});
    EXPECT_EQ(load("good.json", aheadProblems) + load("bad.json", aheadProblems), plain);
    std::vector<ContentProblem> missing;
    EXPECT_EQ(load("missing.json", missing), "none");
    ASSERT_EQ(aheadProblems.size(), plainProblems.size());
    for (std::size_t i = 0; i < plainProblems.size(); ++i) EXPECT_EQ(aheadProblems[i].Text(), plainProblems[i].Text());
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].Text().find("cannot be read"), std::string::npos) << missing[0].Text();

    ReadPrefabsAhead({dir / "good.json"}); // dropped unread, then the file changes
    write("good.json", R"({"name": "C"})");
    // The new list replaces the earlier one. Had the first reading been kept, the load below would
    // give A with child B instead of C.
    ReadPrefabsAhead({dir / "good.json"});
    std::vector<ContentProblem> again;
    EXPECT_EQ(load("good.json", again), WritePrefab(LoadPrefabText(scene, R"({"name": "C"})", "x", again), {}).dump());
    // The read-ahead store belongs to no object in this test, so it is emptied by hand before the
    // files go.
    DropPrefabsReadAhead();
    std::filesystem::remove_all(dir);
}
