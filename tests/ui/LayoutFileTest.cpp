/*
 * Follows a JSON layout from disk to live widgets: loading under a parent, finding widgets by
 * path, binding a component's fields to nodes by name, and checking a whole content directory.
 * Each test writes its files into a private temporary directory, builds an Assets over it, then
 * calls the layout functions. Failed lookups return null and log, while the content check returns
 * its problems as a list. Widget requirements are kept outside the fixture, so it clears them
 * after each test.
 */
#include "ui/LayoutFile.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "UiFixture.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "scene/Node.h"
#include "ui/ScrollRect.h"

using namespace qv;
using qvtest::UiFixture;
namespace fs = std::filesystem;

namespace {
// A panel layout the way screen authors write it: widgets named after the panel's fields.
const char* kPanel = R"({"name": "UITestPanel", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
  "children": [
    {"name": "Ga_MissionData", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -40], "sizeDelta": [600, 120]},
        {"type": "Image", "color": "#00000080"}],
     "children": [
        {"name": "Txt_Target", "components": [
            {"type": "RectTransform", "sizeDelta": [500, 40]},
            {"type": "Text", "text": "<color=#ffff00>0</color>", "fontSize": 30, "alignment": "MiddleLeft"}]}]},
    {"name": "BtnPause", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-20, -20], "sizeDelta": [90, 90]},
        {"type": "Image", "imageType": "Filled", "fillAmount": 0.5}]}]})";

struct TempContent {
    // The process id keeps parallel runs apart, the test name the tests of one process.
    // current_test_info() is null outside a running test, so build a TempContent only while one
    // runs, as a fixture member is.
    fs::path dir = fs::temp_directory_path() / ("quelvar-ui-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempContent() { fs::remove_all(dir); }
    ~TempContent() { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before the test reads it.
        std::ofstream(dir / rel) << text;
    }
};

struct LayoutTest : UiFixture {
    TempContent content;
    // Requirements left registered would show up as extra problems in a later test's CheckLayouts.
    void TearDown() override {
        ClearRequiredWidgets();
        UiFixture::TearDown();
    }
};

// A panel with widget fields, as the game's panels have.
class TestPanel : public Component {
    QV_COMPONENT(TestPanel)
public:
    Ref<Node> Ga_MissionData;
    Ref<Text> Txt_Target;
    Ref<Image> BtnPause;
    // No node in kPanel has this name, so the field stays unbound and BindWidgetFields returns its
    // name.
    Ref<Text> Txt_Missing;
    // The names visited here are matched with node names below the root's direct children too:
    // Txt_Target sits under Ga_MissionData.
    void Fields(FieldVisitor& v) override {
        QV_FIELD(v, Ga_MissionData);
        QV_FIELD(v, Txt_Target);
        QV_FIELD(v, BtnPause);
        QV_FIELD(v, Txt_Missing);
    }
};
} // namespace

TEST_F(LayoutTest, LoadsUnderAParentAndFindsWidgetsByPath) {
    content.Write("ui/UITestPanel.json", kPanel);
    // LoadLayout gets just a name and a parent, so constructing this object is what points it at
    // the temporary directory.
    Assets assets(content.dir);
    Canvas::SetScreenSize(540, 1170); // 9:19.5: the canvas is 1625 tall
    Node* root = LoadLayout("UITestPanel", canvas);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), canvas);
    Frame();
    auto* txt = FindWidget<Text>(root, "Ga_MissionData/Txt_Target", "UITestPanel");
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->alignment, Text::Anchor::MiddleLeft);
    EXPECT_EQ(txt->fontSize, 30);
    // The mission box hangs 40 under the top of the taller canvas; the pause button in its corner.
    EXPECT_FLOAT_EQ(GetRect(root->Find("Ga_MissionData"))->CanvasRect().max().y, 1625.0f / 2 - 40);
    // The canvas is 750 wide and centred on the origin, so its right edge is at 375; with anchor
    // and pivot both at the right, the button ends at 375 - 20 = 355.
    EXPECT_FLOAT_EQ(GetRect(root->Find("BtnPause"))->CanvasRect().max().x, 375 - 20);
    auto* img = FindWidget<Image>(root, "BtnPause", "UITestPanel");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->type, Image::Type::Filled);
    // Missing paths and components are errors naming the layout and the path.
    LogCapture log;
    EXPECT_EQ(FindWidget(root, "Ga_MissionData/Txt_Point", "UITestPanel"), nullptr);
    EXPECT_TRUE(log.Contains("layout UITestPanel: no widget \"Ga_MissionData/Txt_Point\""));
    // The node exists but carries an Image, so this fails on the component, with a different
    // message from a missing path.
    EXPECT_EQ(FindWidget<ScrollRect>(root, "BtnPause", "UITestPanel"), nullptr);
    EXPECT_TRUE(log.Contains("\"BtnPause\" has no ScrollRect"));
    EXPECT_EQ(LoadLayout("UINoSuchPanel", canvas), nullptr);
    EXPECT_TRUE(log.Contains("no layout UINoSuchPanel"));
}

TEST_F(LayoutTest, FieldsBindToTheWidgetsNamedAfterThem) {
    content.Write("ui/UITestPanel.json", kPanel);
    Assets assets(content.dir);
    Node* root = LoadLayout("UITestPanel", canvas);
    ASSERT_TRUE(root);
    auto* panel = root->AddComponent<TestPanel>();
    auto unbound = BindWidgetFields(*panel, root);
    EXPECT_EQ(panel->Ga_MissionData.get(), root->Find("Ga_MissionData"));
    EXPECT_EQ(panel->Txt_Target.get(), root->Find("Ga_MissionData/Txt_Target")->GetComponent<Text>());
    EXPECT_EQ(panel->BtnPause.get(), root->Find("BtnPause")->GetComponent<Image>());
    EXPECT_EQ(unbound, (std::vector<std::string>{"Txt_Missing"}));
}

TEST_F(LayoutTest, ContentCheckNamesTheFileAndEveryMissingPath) {
    content.Write("ui/UITestPanel.json", kPanel);
    content.Write("ui/UIBroken.json", R"({"name": "UIBroken", "children": [
        {"name": "Loose", "components": [{"type": "Text", "text": "no rectangle"}]},
        {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "NoSuchSprite"}]},
        {"name": "Odd", "components": [{"type": "RectTransform", "sizeDlta": [1, 1]}]}]})");
    ClearRequiredWidgets(); // the game's panels declare theirs at start-up; this content has none of them
    // Both paths exist in kPanel, so this requirement adds nothing to the count of three below.
    RequireWidgetPaths("UITestPanel", {"Ga_MissionData/Txt_Target", "BtnPause"}, "TestPanel");
    LogCapture log;
    Assets assets(content.dir);
    EXPECT_EQ(CheckLayouts(assets).size(), 3u); // only the broken layout's problems so far

    // Requirements add up: the two paths asked for earlier stay registered and satisfied. Paths
    // start below the root, though the problem text puts the root's name in front.
    RequireWidgetPaths("UITestPanel", {"Ga_MissionData/Txt_Point"}, "TestPanel");
    RequireWidget<Text>("UITestPanel", "BtnPause", "TestPanel");
    RequireWidgetPaths("UIGone", {"Btn"}, "TestPanel");
    std::vector<std::string> texts;
    for (auto& p : CheckLayouts(assets)) texts.push_back(p.Text());
    const std::string panel = (content.dir / "ui/UITestPanel.json").string();
    const std::string broken = (content.dir / "ui/UIBroken.json").string();
    // The vectors are compared in order. UIBroken's unknown field comes before its other two
    // problems although Odd is the last node in the file, and unmet requirements follow in the
    // order they were registered.
    const std::vector<std::string> expected{
        broken + ": node \"UIBroken/Odd\": RectTransform.sizeDlta: unknown field",
        broken + ": node \"UIBroken/Loose\": Text: a widget needs a RectTransform on its node",
        broken + ": node \"UIBroken/Icon\": Image.sprite: no sprite \"NoSuchSprite\" in sprites/",
        panel + ": node \"UITestPanel/Ga_MissionData/Txt_Point\": missing widget (asked by TestPanel)",
        panel + ": node \"UITestPanel/BtnPause\": Text: the widget has no Text (asked by TestPanel)",
        (content.dir / "ui/UIGone.json").string() + ": no such layout (asked by TestPanel)"};
    EXPECT_EQ(texts, expected);
}
