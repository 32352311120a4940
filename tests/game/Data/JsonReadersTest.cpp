// Every JSON reader turns what the library refuses (bad syntax, 1e400) and wrong types into a
// message naming the file and key, and never throws.
#include "Data/ConfigureValues.h"
#include "Data/EquipmentCatalogue.h"
#include "adnet/AdNetworkSettings.h"
#include "assets/Prefab.h"
#include "core/Json.h"
#include "core/Log.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace {
// Puts each message on its own line, so a fragment can be searched for across all of them; no
// problems give an empty string.
std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (auto& s : v) out += s + "\n";
    return out;
}
} // namespace

TEST(JsonReaders, OutOfRangeNumbersAndWrongTypesAreMessagesNamingFileAndKey) {
    qv::LogCapture log;
    using Reader = std::function<std::string(const std::string&)>;
    // Each reader is wrapped to take a text and return its messages as one string, so a single
    // loop can drive four different interfaces. A new reader needs only another row here.
    const struct {
        const char* name;
        Reader read;
        std::vector<std::pair<std::string, std::string>> cases; // text -> a fragment the message must hold
    } readers[] = {
        {"tunables",
         [](const std::string& t) { return Joined(ConfigureValuesFile::LoadText(t, "tunables.json").problems); },
         {{R"({"Basic_HP": 1e400})", "tunables.json: not valid JSON"},
          {R"({"HandBowTime": 1, "Basic_HP": 1e400, "WindInfluence": 1})", "after key \"Basic_HP\""},
          {R"({"WindInfluence": 1e300})", "WindInfluence"},
          {R"({"Basic_HP": "five"})", "Basic_HP"},
          {R"({"Basic_HP": 3000000000})", "Basic_HP"}}},
        {"equipment",
         [](const std::string& t) { return Joined(EquipmentCatalogue::LoadText(t, "equipment.json").problems); },
         {{R"({"equipment": [1e400]})", "equipment.json: not valid JSON"},
          {R"({"equipment": [{"equipmentID": "x"}]})", "equipmentID"}}},
        {"advert settings",
         [](const std::string& t) {
             // The parsed settings are thrown away; only the returned messages matter.
             qv::adnet::Settings s;
             return Joined(qv::adnet::ParseSettingsText(t, "adnet.json", s));
         },
         {{R"({"load_latency": 1e400})", "adnet.json: malformed settings"},
          {R"({"load_latency": "soon"})", "load_latency"}}},
        {"prefab",
         [](const std::string& t) {
             // The prefab reader needs a scene to build into and appends to a list instead of
             // returning one, so each case gets a fresh scene and list.
             qv::Scene scene;
             std::vector<qv::ContentProblem> problems;
             qv::LoadPrefabText(scene, t, "target.prefab", problems);
             std::string out;
             for (auto& p : problems) out += p.Text() + "\n";
             return out;
         },
         {{R"({"name": "T", "scale": [1e400, 1, 1]})", "target.prefab"},
          {R"({"name": "T", "scale": [1, 1, 1], "children": [{"name": "C", "layer": 9 9}]})", "after key \"layer\""}}},
    };
    for (const auto& r : readers)
        for (const auto& [text, fragment] : r.cases) {
            SCOPED_TRACE(std::string(r.name) + ": " + text);
            std::string got;
            // If the reader throws, got stays empty and the fragment check below fails as well.
            EXPECT_NO_THROW(got = r.read(text));
            EXPECT_NE(got.find(fragment), std::string::npos) << got;
        }
}

TEST(JsonReaders, ContentNumbersBecomeIntegersOnlyWhereTheyFit) {
    // Values beyond the int32 range stop at the nearest limit, because a plain cast of such a
    // double is undefined behaviour.
    EXPECT_EQ(qv::SaturatingInt(1e300), INT32_MAX);
    EXPECT_EQ(qv::SaturatingInt(-1e300), INT32_MIN);
    // NaN has no nearest limit, so it becomes 0.
    EXPECT_EQ(qv::SaturatingInt(std::nan("")), 0);
    // The fraction is cut toward zero: -7.9 gives -7, not -8.
    EXPECT_EQ(qv::SaturatingInt(-7.9), -7);
    // 1e300 is a valid double but lies above the largest float, about 3.4e38, so there is no
    // value.
    EXPECT_FALSE(qv::JsonFloat(nlohmann::json(1e300)));
    EXPECT_FALSE(qv::JsonInt(nlohmann::json(1.5)));
    // 2 to the power 40 is a whole number but does not fit 32 bits; it is refused rather than
    // wrapped or saturated.
    EXPECT_FALSE(qv::JsonInt(nlohmann::json(uint64_t(1) << 40)));
    EXPECT_EQ(qv::JsonInt(nlohmann::json(-5)), -5);
}
