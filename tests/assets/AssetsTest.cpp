#include "assets/Assets.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "assets/FieldProbe.h"
#include "core/Log.h"
#include "scene/Scene.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {
const std::string kFixture = std::string(QUELVAR_SOURCE_DIR) + "/tests/fixtures/prefabs";

// A throw-away content directory.
struct TempContent {
    fs::path dir = fs::temp_directory_path() / ("quelvar-assets-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempContent() { fs::remove_all(dir); }
    ~TempContent() { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text = "") {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
};
} // namespace

TEST(Assets, FindsEachKindByNameAndReportsDuplicates) {
    LogCapture log;
    TempContent c;
    c.Write("prefabs/targets/Target_1.json", R"({"name": "Target_1"})");
    c.Write("prefabs/zz/Target_1.json", R"({"name": "Other"})");
    c.Write("prefabs/Plain.json", "{}");
    c.Write("sprites/icons/Bow_1.png");
    c.Write("audio/Hit.ogg");
    c.Write("audio/Hit.wav");
    c.Write("audio/Miss.wav");
    c.Write("ui/UIHud.json", "{}");
    c.Write("ui/deeper/NotALayout.json", "{}");
    Assets assets(c.dir);

    EXPECT_EQ(assets.TemplatePath("Target_1"), c.dir / "prefabs/targets/Target_1.json");
    EXPECT_EQ(assets.SpritePath("Bow_1"), c.dir / "sprites/icons/Bow_1.png");
    EXPECT_EQ(assets.ClipPath("Hit"), c.dir / "audio/Hit.ogg");
    EXPECT_EQ(assets.ClipPath("Miss"), c.dir / "audio/Miss.wav");
    EXPECT_EQ(assets.LayoutPath("UIHud"), c.dir / "ui/UIHud.json");
    EXPECT_EQ(assets.LayoutPath("NotALayout"), std::nullopt);
    EXPECT_EQ(assets.SpritePath("Bow_2"), std::nullopt);
    EXPECT_EQ(assets.TemplateNames(), (std::vector<std::string>{"Plain", "Target_1"}));

    ASSERT_EQ(assets.Problems().size(), 1u);
    EXPECT_EQ(assets.Problems()[0].file, (c.dir / "prefabs/zz/Target_1.json").string());
    EXPECT_NE(assets.Problems()[0].message.find("a second template named \"Target_1\""), std::string::npos);

    // A file without a name takes its stem.
    Scene scene;
    ASSERT_NE(assets.Template("Plain", &scene), nullptr);
    EXPECT_EQ(assets.Template("Plain", &scene)->name, "Plain");
}

TEST(Assets, TemplatesLoadOncePerSceneAsInactiveHoldersAndMissingOnesAreLogged) {
    LogCapture log;
    Assets assets(kFixture);
    EXPECT_EQ(Assets::Current(), &assets);
    auto scene = std::make_unique<Scene>();
    scene->Begin();
    Node* t = assets.Template("Target_3");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(assets.Template("Target_3"), t);
    EXPECT_EQ(t->parent(), scene->AssetRoot());
    EXPECT_FALSE(t->activeInHierarchy());
    EXPECT_EQ(scene->FindAnywhere("Target_3"), nullptr);
    EXPECT_EQ(assets.TemplateNameOf(t), "Target_3");

    Node* copy = assets.Instantiate("Target_3");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(scene->FindAnywhere("Target_3"), copy);
    EXPECT_EQ(assets.TemplateNameOf(copy), "");

    EXPECT_EQ(assets.Template("Target_99"), nullptr);
    EXPECT_TRUE(log.Contains("missing template \"Target_99\""));
    EXPECT_EQ(assets.Instantiate("Target_99"), nullptr);

    // Another scene gets its own copy of the template; the old one's cache is not reused.
    scene.reset();
    Scene second;
    Node* t2 = assets.Template("Target_3");
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->scene(), &second);
    EXPECT_EQ(t2->parent(), second.AssetRoot());
}

// A template built ahead in small slices is the same tree, with the same values, references and
// problems, as one built at once; asked for half-built, it is finished there and then.
TEST(Assets, TemplatesBuiltAheadInSlicesMatchThoseBuiltAtOnce) {
    LogCapture log;
    const std::string content = std::string(QUELVAR_SOURCE_DIR) + "/content";
    struct Case {
        std::string dir, name;
    };
    // Shipped targets and shatter sets name models (a whole one, parts of one), which a build
    // ahead reads on its worker.
    for (const Case& c : {Case{kFixture, "Target_3"}, Case{kFixture, "Rig"}, Case{kFixture, "Broken"},
                          Case{content, "WorldMap_1"}, Case{content, "Target_23"}, Case{content, "ChipsFor5"}}) {
        SCOPED_TRACE(c.name);
        auto built = [&](int mode) {
            Assets assets(c.dir);
            Scene scene;
            int steps = 0;
            if (mode == 1)
                for (; !assets.BuildTemplate(c.name, 7, &scene); ++steps) std::this_thread::yield();
            if (mode == 2) assets.BuildTemplate(c.name, 7, &scene); // begun, then asked for
            Node* t = assets.Template(c.name, &scene);
            EXPECT_TRUE(mode != 1 || c.name != "WorldMap_1" || steps > 20) << "built in slices";
            EXPECT_EQ(assets.BuildTemplate(c.name, 7, &scene), true) << "nothing left to build";
            EXPECT_EQ(assets.Template(c.name, &scene), t);
            PrefabWriteOptions o;
            o.assetNameOf = [&](const Node* n) { return assets.TemplateNameOf(n); };
            std::string problems;
            for (const ContentProblem& p : assets.Problems()) problems += p.Text() + "\n";
            return std::pair{t ? WritePrefab(t, o).dump() : "none", problems};
        };
        const auto ahead = built(1); // first, so that its worker is the one to read the models
        const auto atOnce = built(0);
        EXPECT_EQ(ahead, atOnce);
        EXPECT_EQ(built(2), atOnce);
    }
}

// What a frame builds must not depend on how fast the worker reads: the first two steps build
// nothing even when the file is long parsed, and the third takes the parse, waiting if need be.
TEST(Assets, ABuildAheadTakesItsParseAtTheThirdStepWhateverTheWorkersPace) {
    LogCapture log;
    for (const bool slowCaller : {false, true}) {
        Assets assets(kFixture);
        Scene scene;
        EXPECT_FALSE(assets.BuildTemplate("Target_3", 1 << 20, &scene));
        if (slowCaller) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(assets.BuildTemplate("Target_3", 1 << 20, &scene));
        EXPECT_EQ(scene.AssetRoot()->childCount(), 0) << "nothing built yet";
        EXPECT_TRUE(assets.BuildTemplate("Target_3", 1 << 20, &scene));
        EXPECT_EQ(scene.AssetRoot()->childCount(), 1);
    }
}

TEST(Assets, CheckAllLoadsEveryTemplateAndReportsTheirProblems) {
    LogCapture log;
    Assets assets(kFixture);
    for (int round = 0; round < 2; ++round) {
        auto problems = assets.CheckAll();
        ASSERT_EQ(problems.size(), 11u);
        for (auto& p : problems) EXPECT_EQ(fs::path(p.file).filename(), "Broken.json") << p.Text();
    }
}

TEST(Assets, ContentDirectoryIsTheExplicitOneThenTheEnvironmentThenBesideUs) {
    LogCapture log;
    TempContent c;
    c.Write("content/prefabs/A.json", "{}");
    const fs::path content = c.dir / "content";
    EXPECT_EQ(Assets::FindContentDir(content.string()), fs::absolute(content));
    EXPECT_EQ(Assets::FindContentDir((c.dir / "nope").string()), fs::path());
    EXPECT_TRUE(log.Contains("nope"));

    const char* old = std::getenv("QUELVAR_CONTENT");
    std::string saved = old ? old : "";
    setenv("QUELVAR_CONTENT", content.c_str(), 1);
    EXPECT_EQ(Assets::FindContentDir(), fs::weakly_canonical(content));
    if (old) setenv("QUELVAR_CONTENT", saved.c_str(), 1);
    else unsetenv("QUELVAR_CONTENT");

    // Without either, the content beside the executable (here the build tree's) wins over a
    // ./content in whatever folder the game was started from; the installed prefix is checked
    // by the install test.
    const fs::path here = fs::current_path();
    fs::current_path(c.dir); // holds content/ as ./content
    EXPECT_EQ(Assets::FindContentDir(), fs::weakly_canonical(fs::path(QUELVAR_SOURCE_DIR) / "content"));
    fs::current_path(here);
}
