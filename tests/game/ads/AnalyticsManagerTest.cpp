/*
 * Checks how event arguments become key and value pairs, then runs the analytics manager in a
 * small scene and reads back what it wrote. The service writes one JSON object per line to
 * analytics.jsonl in the data directory: the start record first, then the level, then the events
 * in call order. There is no fixture here, so the test sets and clears the process-wide settings
 * itself.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ADS/AdNetworkManager.h"
#include "Analytics/AnalyticsManager.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;

TEST(AnalyticsManager, ChangeArrayToDictPairsKeysWithValues) {
    using M = std::map<std::string, std::string>;
    struct Case {
        std::vector<std::string> in;
        M out;
    };
    const Case cases[] = {
        {{}, {}},
        {{"tab", "bows", "coins", "120"}, {{"tab", "bows"}, {"coins", "120"}}},
        {{"tab", "bows", "dangling"}, {{"tab", "bows"}}}, // a key without a value is dropped
        {{"k", "first", "k", "last"}, {{"k", "last"}}},   // a repeated key keeps the last value
    };
    for (const Case& c : cases) EXPECT_EQ(AnalyticsManager::ChangeArrayToDict(c.in), c.out);
}

TEST(AnalyticsManager, StartsTheServiceAsTheDeviceAndTracksEvents) {
    std::string tmpl = (fs::temp_directory_path() / "quelvar-analytics-mgr-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    qv::platform::SetDataDir(dir);
    qv::Time::Reset();
    // The client id and channel are taken from the ad adapter's settings, so they have to be in
    // place before the service starts.
    AdNetworkManager::settingsOverrides = {"client_id=k3n9x2p7q4w8z1m5t6", "channel=desktop"};
    {
        qv::Scene scene;
        auto* m = scene.CreateNode("Analytics")->AddComponent<AnalyticsManager>();
        scene.Begin();
        AnalyticsManager::SetLevel(3); // before the first run: kept until the service starts
        scene.Frame(1 / 60.0f);
        m->TrackEvent("shop_open", {});
        // The last key has no value, so cost is missing from the record checked below.
        m->TrackEvent("shop_buy", {"item", "bow_2", "cost"});
        // Forces the records out so that the file can be read below.
        ASSERT_TRUE(m->service().Flush());
    }
    // The end of the scope destroyed the scene and its manager, which clears Instance.
    EXPECT_EQ(AnalyticsManager::Instance, nullptr);
    std::ifstream in(dir + "/analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 4u);
    const std::string device = qv::platform::DeviceUniqueIdentifier();
    EXPECT_EQ(lines[0]["type"], "init");
    EXPECT_EQ(lines[0]["client_id"], "k3n9x2p7q4w8z1m5t6");
    EXPECT_EQ(lines[0]["channel"], "desktop");
    EXPECT_EQ(lines[0]["version"], qv::platform::Version());
    EXPECT_EQ(lines[0]["home_region"], true);
    EXPECT_EQ(lines[0]["user"], device);
    EXPECT_EQ(lines[1]["level"], 3);
    EXPECT_EQ(lines[2]["name"], "shop_open");
    EXPECT_EQ(lines[2]["properties"].dump(), "{}");
    EXPECT_EQ(lines[2]["user"], device);
    EXPECT_EQ(lines[3]["properties"].dump(), R"({"item":"bow_2"})");

    AdNetworkManager::settingsOverrides.clear();
    qv::platform::ForgetDeviceUniqueIdentifier();
    qv::platform::SetDataDir("");
    fs::remove_all(dir);
}
