#pragma once
// Starts the analytics service when the game first runs, with the device as the user, and
// offers level and event reports. Writes to <data dir>/analytics.jsonl.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/Analytics.h"
#include "scene/Node.h"

class AnalyticsManager : public qv::Component {
    QV_COMPONENT(AnalyticsManager)
public:
    AnalyticsManager() = default;
    // A copy shares nothing: it makes its own service when it wakes.
    AnalyticsManager(const AnalyticsManager& other) : qv::Component(other) {}
    ~AnalyticsManager() override;

    static AnalyticsManager* Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void SetLevel(int level); // logged and dropped when there is no live instance
    // `args` alternate keys and values; sent as a JSON object of strings ("{}" for none).
    void TrackEvent(const std::string& eventName, const std::vector<std::string>& args);
    static std::map<std::string, std::string> ChangeArrayToDict(const std::vector<std::string>& kvarr);

    qv::analytics::Analytics& service() { return *service_; }

private:
    std::unique_ptr<qv::analytics::Analytics> service_;
};
