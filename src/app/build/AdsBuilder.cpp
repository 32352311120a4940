// The ad service with the network adapter, and the analytics manager.
#include "../SceneBuilders.h"
#include "ADS/AdNetworkManager.h"
#include "ADS/AdsMananger.h"
#include "Analytics/AnalyticsManager.h"

namespace qv::app {
Part BuildAds(Scene& scene, const Options& o, std::string&) {
    // Runs without a window keep the advert network on the frame clock, so they repeat exactly;
    // --adnet settings come after and may say otherwise.
    const bool windowed = o.mode == Options::Mode::Play || (o.mode == Options::Mode::Autoplay && o.window);
    AdNetworkManager::settingsOverrides.clear();
    if (!windowed) AdNetworkManager::settingsOverrides.push_back("clock=manual");
    for (const std::string& kv : o.adnet) AdNetworkManager::settingsOverrides.push_back(kv);
    Node* ads = scene.CreateNode("ADS"); // AdsMananger renames it after itself when it wakes
    ads->AddComponent<AdsMananger>();
    ads->AddComponent<AdNetworkManager>();
    scene.CreateNode("Analytics")->AddComponent<AnalyticsManager>();
    return Teardown([] { AdNetworkManager::settingsOverrides.clear(); });
}

} // namespace qv::app
