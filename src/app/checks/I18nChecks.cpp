// check-content: the string tables read, every key has a text in every language, and every
// text the player reads from a layout or the equipment catalogue has a key.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../ContentCheck.h"
#include "ui/Strings.h"

namespace fs = std::filesystem;

namespace qv::app {
namespace {

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

// Han characters (U+3400–U+9FFF) are three-byte sequences led by 0xE3–0xE9.
bool HasChinese(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xE3 && c <= 0xE9) return true;
    return false;
}

void LayoutTexts(const nlohmann::json& node, const std::string& path, const std::string& file,
                 const std::set<std::string>& keys, std::vector<std::string>& problems) {
    const std::string here = path.empty() ? node.value("name", "") : path + "/" + node.value("name", "");
    if (node.contains("components") && node["components"].is_array())
        for (const auto& c : node["components"])
            if (c.is_object() && c.value("type", "") == "Text" && c.contains("text") && c["text"].is_string()) {
                const std::string text = c["text"].get<std::string>();
                if (HasChinese(text) && !keys.count(text))
                    problems.push_back(file + ": " + here + ": text \"" + text + "\" is not in the string tables");
            }
    if (node.contains("children") && node["children"].is_array())
        for (const auto& ch : node["children"]) LayoutTexts(ch, here, file, keys, problems);
}

void CheckStrings(const std::string& contentDir, std::vector<std::string>& problems) {
    const fs::path dir = contentDir;
    Strings::Load(dir / "i18n", problems);
    // The keys, read from the default table (Load has reported any key another table lacks).
    std::set<std::string> keys;
    if (auto zh = ReadJson(dir / "i18n" / "zh.json"); zh.is_object() && zh.contains("texts") && zh["texts"].is_object())
        for (auto& [k, v] : zh["texts"].items()) keys.insert(k);
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir / "ui", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        auto j = ReadJson(it->path());
        if (j.is_object()) LayoutTexts(j, "", "ui/" + it->path().filename().string(), keys, problems);
    }
    if (auto eq = ReadJson(dir / "equipment.json"); !eq.is_discarded()) {
        // The catalogue is a list of entries, possibly under one key.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_object() && j.contains("equipmentName") && j["equipmentName"].is_string()) {
                const std::string name = j["equipmentName"].get<std::string>();
                if (!keys.count(name))
                    problems.push_back("equipment.json: equipment name \"" + name + "\" is not in the string tables");
                return;
            }
            if (j.is_object() || j.is_array())
                for (const auto& v : j) walk(v);
        };
        walk(eq);
    }
    Strings::Reset();
}

const bool registered = AddContentCheck("strings", CheckStrings);
} // namespace
} // namespace qv::app
