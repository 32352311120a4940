// String tables: what a table problem reads as, and how texts, placeholders and numbers come out.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ui/Strings.h"
#include "ui/Widgets.h"

namespace fs = std::filesystem;

namespace {
class StringsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The tables and the chosen language are static and would otherwise outlive the test.
        qv::Strings::Reset();
        // The error_code overload reports a failed removal here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& lang, const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / (lang + ".json")) << text;
    }
    // Named by process id alone, so tests in one process share this path and rely on TearDown to
    // empty it.
    fs::path dir = fs::temp_directory_path() / ("quelvar-strings-" + std::to_string(getpid()));
};

// Both parts must occur in the same problem; a file name in one and the message in another do not
// count.
bool Mentions(const std::vector<std::string>& problems, const std::string& a, const std::string& b) {
    for (const auto& p : problems)
        if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
    return false;
}
} // namespace

TEST_F(StringsTest, EachTableProblemIsNamedWithItsFile) {
    Write("zh", R"({"name": "简体中文", "texts": {"开始": "开始", "关卡 {0}": "关卡 {0}", "空": ""}})");
    Write("en", R"({"name": "English", "texts": {"开始": "Play", "关卡 {0}": "Mission", "只有英文": "Only here"}})");
    std::vector<std::string> problems;
    EXPECT_FALSE(qv::Strings::Load(dir, problems));
    EXPECT_TRUE(Mentions(problems, "zh.json", "\"空\" has no text"));
    EXPECT_TRUE(Mentions(problems, "zh.json", "no text for \"只有英文\""));
    EXPECT_TRUE(Mentions(problems, "en.json", "no text for \"空\""));
    EXPECT_TRUE(Mentions(problems, "en.json", "\"关卡 {0}\" and its text use different placeholders"));
    // Four in all, so nothing else is reported: the empty text, a key missing from each table, and
    // "Mission" dropping the {0} of its key.
    EXPECT_EQ(problems.size(), 4u);

    Write("en", "{ not json");
    // Emptied so that a message from the previous load cannot satisfy the next check.
    problems.clear();
    qv::Strings::Load(dir, problems);
    EXPECT_TRUE(Mentions(problems, "en.json", "not a string table"));
    // Load still reports en.json by name once it is gone, so a missing table is a problem and not
    // just one language fewer.
    fs::remove(dir / "en.json");
    problems.clear();
    qv::Strings::Load(dir, problems);
    EXPECT_TRUE(Mentions(problems, "en.json", "cannot be read"));
}

TEST_F(StringsTest, TextsPlaceholdersAndNumbersFollowTheLanguage) {
    Write(
        "zh",
        R"({"name": "简体中文", "thousands": "", "texts": {"+{0}秒": "+{0}秒", "装备": "装备", "{1}在{0}": "{1}在{0}"}})");
    Write(
        "en",
        R"({"name": "English", "thousands": ",", "texts": {"+{0}秒": "+{0} s", "装备": "Gear", "{1}在{0}": "{1} in {0}"}})");
    std::vector<std::string> problems;
    // The streamed message is evaluated only on failure, so front() is not called on an empty list
    // when loading succeeds.
    ASSERT_TRUE(qv::Strings::Load(dir, problems)) << problems.front();
    qv::Text t;
    struct Case {
        std::string key;
        std::vector<std::string> args;
        std::string zh, en;
    };
    // In the reordering case {1} is looked up as a key and becomes "Gear", while {0} is grouped as
    // a number. The last case has a placeholder without an argument, which is shown as written.
    for (const Case& c :
         std::vector<Case>{{"装备", {}, "装备", "Gear"},
                           {"+{0}秒", {"15"}, "+15秒", "+15 s"},
                           {"{1}在{0}", {"12345", "装备"}, "装备在12345", "Gear in 12,345"}, // args resolve and reorder
                           {"1234567", {}, "1234567", "1,234,567"}, // a whole-number text is grouped
                           {"-1000", {}, "-1000", "-1,000"},
                           {"1.5", {}, "1.5", "1.5"},
                           {"不在表里", {}, "不在表里", "不在表里"}, // no entry: the key itself
                           {"{0}", {}, "{0}", "{0}"}}) {
        // Set once and then read in both languages, so Shown() must resolve against the current
        // language and not the one in force at Set.
        t.Set(c.key, c.args);
        qv::Strings::SetLanguage("zh");
        EXPECT_EQ(t.Shown(), c.zh) << c.key;
        qv::Strings::SetLanguage("en");
        EXPECT_EQ(t.Shown(), c.en) << c.key;
    }
    EXPECT_EQ(qv::Strings::LanguageName("en"), "English");
    qv::Strings::SetLanguage("xx"); // refused, logged
    // "en" is what the loop's last pass selected; the refused call leaves it in place.
    EXPECT_EQ(qv::Strings::Language(), "en");
}
