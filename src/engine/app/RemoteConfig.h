#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// The values a remote configuration may set, with their local defaults.
struct RemoteConfigValues {
    int popupOrder = 0;        // "popup_order": 0 = interstitials on
    int rewardVideoOrder = 0;  // "rewardvideo_order": 0 = rewarded videos on
    int flagIronsource = 0;    // "flagIronsource"
    int timeInterval = 60;     // "timeInterval": seconds between two interstitials
};

// Limit of "timeInterval" (one day).
inline constexpr int kMaxRemoteTimeInterval = 86400;

// Reads a remote configuration object into `out`. Absent keys keep their values; unknown keys are
// ignored; a key of the wrong type or out of range is an error naming it (and `out` is untouched).
bool ParseRemoteConfig(const nlohmann::json& j, RemoteConfigValues& out, std::string& error);
// The same from the text of a file; text that is not JSON is an error naming where it fails.
bool ParseRemoteConfigText(std::string_view text, RemoteConfigValues& out, std::string& error);

}  // namespace engine
