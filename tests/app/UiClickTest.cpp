// The headless runner's `click PATH` and the dump's "ui" section, through the assembled game scene.
#include <filesystem>

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "GameHost.h"
#include "Options.h"
#include "Tools/EventTriggerListener.h"
#include "core/StateDump.h"
#include "scene/Node.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

using namespace qv;
using namespace qv::app;
namespace fs = std::filesystem;

namespace {
// Starts a complete GameHost on a private copy of the content, so tests can add files to it. The
// content path is built from data, which must therefore stay declared before it.
struct HeadlessUi : ::testing::Test {
    fs::path data = fs::temp_directory_path() / ("quelvar-uiclick-" + std::to_string(getpid()));
    fs::path content = data / "content";
    std::unique_ptr<GameHost> host;
    Node* ui = nullptr;

    void SetUp() override {
        Options o;
        o.mode = Options::Mode::Headless;
        // The game's content, and one sprite of 64 x 48 pixels.
        const fs::path src = fs::path(QUELVAR_SOURCE_DIR) / "content";
        // Process ids get reused, so a directory left by an earlier run is cleared before the
        // copy.
        fs::remove_all(data);
        fs::create_directories(data);
        fs::copy(src, content, fs::copy_options::recursive);
        fs::create_directories(content / "sprites");
        // Four bytes per pixel: 64 * 48 * 4 = 12288 bytes, and the 64 * 4 passed to the writer is
        // the length of one row.
        const std::vector<unsigned char> pixels(64 * 48 * 4, 255);
        ASSERT_TRUE(stbi_write_png((content / "sprites/Sprtie_PointPassNormal.png").string().c_str(), 64, 48, 4,
                                   pixels.data(), 64 * 4));
        o.contentDir = content.string();
        o.dataDir = data.string();
        // The window is 540 wide against a canvas of 750 units, and 1170 high, which gives the
        // scale and centre used by the click test.
        o.width = 540;
        o.height = 1170;
        host = std::make_unique<GameHost>(o);
        std::string error;
        ASSERT_TRUE(host->Start(error)) << error;
        ui = host->scene().Root()->Find("UIRoot");
        ASSERT_TRUE(ui);
    }
    void TearDown() override {
        // The host goes first, while the content and data directories it was given still exist.
        host.reset();
        // The screen size is set through a static call and outlives the host, so it is put back
        // for tests that run later in the process.
        Canvas::SetScreenSize(540, 960);
        fs::remove_all(data);
    }
    // Adds a 100 x 60 image under the parent. It has no click handling until a test adds a Button
    // or a listener.
    Node* Widget(const char* name, Node* parent, Vec2 pos) {
        Node* n = host->scene().CreateNode(name, parent);
        auto* rt = n->AddComponent<RectTransform>();
        rt->sizeDelta = {100, 60};
        rt->SetAnchoredPosition(pos);
        n->AddComponent<Image>();
        return n;
    }
};
} // namespace

TEST_F(HeadlessUi, ClickFindsTheOneActiveWidgetByPathOrTail) {
    Node* menu = Widget("UIMainMenuPanel", ui, {0, 0});
    Node* play = Widget("BtnPlay", menu, {75, -150});
    Node* shop = Widget("UIShopPanel", ui, {0, 0});
    Widget("BtnClose", menu, {0, 0});
    Widget("BtnClose", shop, {0, 0});
    Node* hidden = Widget("BtnHidden", shop, {0, 0});
    hidden->SetActive(false);
    int clicks = 0;
    // Counts a click only when the listener receives the very node it was attached to.
    EventTriggerListener::Get(play)->onClick = [&](Node* n) { clicks += n == play; };

    Vec2 centre;
    std::string error;
    ASSERT_TRUE(ResolveClick("BtnPlay", centre, error)) << error;
    // Canvas (75, -150) on a 540-wide window: 0.72 px per unit, origin at the screen's centre.
    EXPECT_NEAR(centre.x, 270 + 75 * 0.72f, 1e-3);
    // Half of 1170 is 585, and 150 * 0.72 = 108, so the press lands at (324, 477). The y axis
    // points up: a widget below the centre has the smaller y.
    EXPECT_NEAR(centre.y, 585 - 150 * 0.72f, 1e-3);
    ASSERT_TRUE(ResolveClick("UIMainMenuPanel/BtnClose", centre, error)) << error;

    // Two matches are an error that lists both paths; taking the first would make a script depend
    // on the order of the scene.
    EXPECT_FALSE(ResolveClick("BtnClose", centre, error));
    EXPECT_EQ(error,
              "2 active widgets match \"BtnClose\": UIRoot/UIMainMenuPanel/BtnClose, UIRoot/UIShopPanel/BtnClose");
    // An inactive match is refused but named, which tells a hidden widget from a misspelt path.
    EXPECT_FALSE(ResolveClick("BtnHidden", centre, error));
    EXPECT_EQ(error, "no active widget matches \"BtnHidden\" (inactive: UIRoot/UIShopPanel/BtnHidden)");
    EXPECT_FALSE(ResolveClick("Play", centre, error)); // a tail is whole names only
    EXPECT_EQ(error, "no active widget matches \"Play\"");

    // The runner's click: a press at the centre, the release a frame later, delivered to the listener.
    ASSERT_TRUE(ResolveClick("BtnPlay", centre, error));
    host->Frame({{InputEvent::PointerDown, centre, ""}}, 1 / 60.0f);
    host->Frame({{InputEvent::PointerUp, centre, ""}}, 1 / 60.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HeadlessUi, DumpListsActiveTextsAndClickableWidgets) {
    Node* hud = Widget("UIPVEFightPanel", ui, {0, 0});
    Node* txt = Widget("Txt_Point", hud, {0, 0});
    // The colour tags must reach the dump as written, not as the player sees them.
    txt->AddComponent<Text>()->text = "<color=#ffff00>5</color>/30";
    Node* off = Widget("Txt_Off", hud, {0, 0});
    off->AddComponent<Text>()->text = "hidden";
    off->SetActive(false);
    // A widget is clickable in two ways, through a Button component or through a listener alone,
    // and the dump must find both.
    Widget("BtnPause", hud, {0, 0})->AddComponent<Button>();
    EventTriggerListener::Get(Widget("BtnReturnMenu", hud, {0, 0}));
    auto dump = DumpState();
    ASSERT_TRUE(dump.contains("ui"));
    // Only this test's widgets: the game's own screens are in the dump too.
    for (const char* list : {"texts", "buttons"}) {
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& e : dump["ui"][list]) {
            // Entries in "texts" are objects with a path, while those in "buttons" are plain
            // strings, so one loop handles both forms.
            const std::string path = e.is_string() ? e.get<std::string>() : e["path"].get<std::string>();
            // The closing slash limits the match to widgets inside the panel and leaves out the
            // panel itself.
            if (path.rfind("UIRoot/UIPVEFightPanel/", 0) == 0) kept.push_back(e);
        }
        dump["ui"][list] = kept;
    }
    // Txt_Off is absent because its node is inactive, although it has a text.
    EXPECT_EQ(dump["ui"]["texts"],
              nlohmann::json::parse(
                  R"([{"path": "UIRoot/UIPVEFightPanel/Txt_Point", "text": "<color=#ffff00>5</color>/30"}])"));
    EXPECT_EQ(dump["ui"]["buttons"],
              nlohmann::json::parse(R"(["UIRoot/UIPVEFightPanel/BtnPause", "UIRoot/UIPVEFightPanel/BtnReturnMenu"])"));
}

TEST_F(HeadlessUi, NativeSizeReadsTheSpriteFile) {
    Node* b = Widget("BtnMission", ui, {0, 0});
    auto* img = b->GetComponent<qv::Image>();
    // The sprite is named without folder or extension and refers to the picture written in SetUp.
    img->sprite = "Sprtie_PointPassNormal";
    img->SetNativeSize();
    // The widget started at 100 x 60, so 64 x 48 can only come from the picture. One pixel becomes
    // one canvas unit, without the window's 0.72 scale.
    EXPECT_EQ(GetRect(b)->size(), Vec2(64, 48));
}
