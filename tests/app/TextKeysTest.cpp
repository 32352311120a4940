// Every Chinese text the game's code shows has an entry in the string tables, so a text added in
// code without its English is caught here rather than on an English player's screen.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

TEST(TextKeys, EveryChineseLiteralInTheGameCodeIsAKey) {
    const fs::path root = QUELVAR_SOURCE_DIR;
    std::ifstream zh(root / "content/i18n/zh.json");
    ASSERT_TRUE(zh);
    const nlohmann::json table = nlohmann::json::parse(zh);
    std::set<std::string> keys;
    for (auto& [k, v] : table["texts"].items()) keys.insert(k);

    // A string literal holding a Han character (UTF-8 lead bytes E3..E9).
    const std::regex literal(R"("([^"\\]|\\.)*[\xE3-\xE9]([^"\\]|\\.)*")");
    std::vector<std::string> missing;
    for (const char* dir : {"src/game/UI", "src/game/Games", "src/game/Manager"})
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            if (e.path().extension() != ".cpp") continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                // Log lines keep their fixed Chinese wording for whoever reads the log.
                const std::string code = line.substr(0, line.find("//"));
                if (code.find("Log") != std::string::npos) continue;
                for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
                    const std::string text = it->str().substr(1, it->length() - 2);
                    if (!keys.count(text))
                        missing.push_back(e.path().filename().string() + ":" + std::to_string(n) + ": \"" + text +
                                          "\"");
                }
            }
        }
    EXPECT_EQ(missing, std::vector<std::string>{}) << "add these to content/i18n/zh.json and en.json";
}
