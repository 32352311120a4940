#include "Analytics/AnalyticsManager.h"

#include "ADS/AdNetworkManager.h"
#include "core/Log.h"
#include "platform/Platform.h"

QV_REGISTER_COMPONENT(AnalyticsManager);

AnalyticsManager* AnalyticsManager::Instance = nullptr;

AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Awake() {
    if (Instance && Instance != this) qv::LogError("a second AnalyticsManager was created");
    Instance = this;
    // Reports made before Start are kept and written once the service is initialised.
    service_ = std::make_unique<qv::analytics::Analytics>();
}

void AnalyticsManager::Start() {
    // The client id and channel are the advert network's settings: one store identity for both.
    const qv::adnet::MediaConfig media =
        AdNetworkManager::_instance
            ? AdNetworkManager::_instance->settings().media
            : qv::adnet::LoadSettings(qv::platform::DataDir(), AdNetworkManager::settingsOverrides).media;
    qv::platform::EnsureDataDir();
    const std::string user = qv::platform::DeviceUniqueIdentifier();
    service_->Init(media.clientId, media.channel, qv::platform::Version(), true, user,
                   qv::analytics::DefaultPath(qv::platform::DataDir()));
    service_->SetUserId(user);
}

void AnalyticsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AnalyticsManager::SetLevel(int level) {
    if (!Instance)
        return qv::LogWarning("AnalyticsManager: level " + std::to_string(level) + " reported with no live instance");
    Instance->service_->SetLevel(level);
}

void AnalyticsManager::TrackEvent(const std::string& eventName, const std::vector<std::string>& args) {
    service_->TrackEvent(eventName, ChangeArrayToDict(args));
}

// Callers are meant to pass well-formed pairs with distinct keys. Anything else is kept sane
// rather than refused: a dangling last key (odd length) is dropped, and a key given twice keeps
// its last value.
std::map<std::string, std::string> AnalyticsManager::ChangeArrayToDict(const std::vector<std::string>& kvarr) {
    return qv::analytics::ArrayToDict(kvarr);
}
