/*
 * Builds a small scene by hand and checks its JSON dump twice: first the bare tree, then with
 * components and layers asked for.
 */
#include "assets/Dump.h"

#include <gtest/gtest.h>

#include "assets/FieldProbe.h"
#include "components/Renderer.h"
#include "scene/Scene.h"

using namespace qv;

TEST(Dump, SceneTreeWithActiveFlagsAndOptionallyComponents) {
    Scene scene;
    Node* world = scene.CreateNode("World");
    Node* target = scene.CreateNode("Target", world);
    scene.CreateNode("Hidden", world)->SetActive(false);
    scene.CreateNode("HUD");
    auto* probe = target->AddComponent<FieldProbe>();
    probe->head = world;
    probe->count = 3;
    target->AddComponent<MeshRenderer>()->SetEnabled(false);

    // Compared as text, so the order of the keys and the absence of component and layer entries
    // are checked too.
    EXPECT_EQ(DumpScene(scene).dump(),
              R"({"name":"<root>","active":true,"children":[{"name":"World","active":true,"children":[)"
              R"({"name":"Target","active":true},{"name":"Hidden","active":false}]},{"name":"HUD","active":true}]})");

    DumpOptions o;
    o.components = true;
    o.layers = true;
    Json j = DumpScene(scene, o);
    // World, then its first child Target; components are listed in the order they were added.
    const Json& comps = j["children"][0]["children"][0]["components"];
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0]["type"], "FieldProbe");
    EXPECT_EQ(comps[0]["count"], 3);
    EXPECT_EQ(comps[0]["head"], "World"); // references as paths from the scene root
    // Never assigned, so the reference is written as null.
    EXPECT_EQ(comps[0]["self"], nullptr);
    EXPECT_EQ(comps[1]["type"], "MeshRenderer");
    EXPECT_EQ(comps[1]["enabled"], false);
    EXPECT_EQ(j["children"][1]["layer"], 0);
    // HUD has no components, and the key is left out rather than written as an empty list.
    EXPECT_FALSE(j["children"][1].contains("components"));
}
