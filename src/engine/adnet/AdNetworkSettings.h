#pragma once
// Settings of the advert network: the media identifiers the network issues to the game, and the
// knobs of how the network behaves (fill, latency, errors, countdown). They come from
// <data dir>/adnet.json and key=value overrides; nothing secret is built in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::adnet {

// What the game hands the network at initialisation.
struct MediaConfig {
    std::int64_t mediaId = 0;
    std::string mediaName = "Quelvar";
    std::string mediaKey;  // secret (64 letters and digits); never logged, never echoed
    bool debugLog = false; // the network's own debug lines
    std::string mediaVersion = "1";
    std::string channel;
    std::string clientId; // 18 lowercase letters and digits, shared with analytics
};

// Steady: latencies run on the steady clock. Manual: the network's clock moves only with
// Tick / AdvanceClock, so tests and headless runs are fast and repeatable.
enum class ClockMode { Steady, Manual };

struct Settings {
    MediaConfig media;
    std::int64_t bannerSpaceId = 0;
    std::int64_t rewardedSpaceId = 0;
    std::int64_t interstitialSpaceId = 0;

    double fillRate = 1.0;  // chance that a load that did not fail finds an advert
    double errorRate = 0.0; // chance that a load fails with one of errorCodes
    std::vector<int> errorCodes = {40001, 40002, 50001};
    double initLatencySeconds = 0.5;
    double loadLatencySeconds = 1.0;
    double rewardedCountdownSeconds = 5.0;
    std::uint64_t seed = 0; // the network's own draws (fill, errors, codes)
    ClockMode clock = ClockMode::Steady;
};

// Keys, in the file (a JSON object) and in overrides:
//   media_id, media_name, app_key, debug_log, media_version, channel, client_id,
//   banner_space_id, rewarded_space_id, interstitial_space_id, fill_rate, error_rate,
//   error_codes (JSON array, or "40001,40002" in an override), init_latency, load_latency,
//   rewarded_countdown, seed, clock ("steady" or "manual").
// A value that is out of range or of the wrong kind keeps its previous value; an unknown key is
// reported and ignored.

// Parses the text of a settings file into `out`. A text that is not a JSON object changes
// nothing. Returns one message per problem, each starting with `source`.
std::vector<std::string> ParseSettingsText(std::string_view text, const std::string& source, Settings& out);

// Applies "key=value" pairs in order. Returns one message per malformed pair.
std::vector<std::string> ApplyOverrides(const std::vector<std::string>& keyValues, Settings& out);

// Defaults, then <dataDir>/adnet.json if it exists, then the overrides. Every problem is logged
// as a warning (with the file or the override and the reason); the settings stay usable.
Settings LoadSettings(const std::string& dataDir, const std::vector<std::string>& overrides = {});

// What is missing or malformed in the identifiers (field names only, never their values).
std::vector<std::string> CheckMediaConfig(const MediaConfig& media);

} // namespace qv::adnet
