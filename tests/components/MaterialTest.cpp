/*
 * Checks that a material's named colours read as white until set, and that setting a name again
 * replaces its value without moving or repeating it.
 */
#include "components/Renderer.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Material, NamedColoursAddReplaceAndAliasTheMainColour) {
    Material m;
    EXPECT_FALSE(m.HasColor("_TintColor"));
    EXPECT_EQ(m.GetColor("_TintColor"), Color::White());
    m.SetColor("_TintColor", {1, 0, 0, 0.5f});
    m.SetColor("_Rim", {0, 0, 1, 1});
    m.SetColor("_TintColor", {0, 1, 0, 1});
    EXPECT_EQ(m.colorNames, (std::vector<std::string>{"_TintColor", "_Rim"}));
    EXPECT_EQ(m.GetColor("_TintColor"), Color(0, 1, 0, 1));
    EXPECT_EQ(m.GetColor("_Rim"), Color(0, 0, 1, 1));
    // "_Color" is stored in the color field and not in the list, so colorNames stays at two.
    m.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(m.color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(m.HasColor("_Color"));
    EXPECT_EQ(m.colorNames.size(), 2u);
}
