/*
 * Reads a few whole-number settings from JSON into RemoteConfigValues, all or nothing. The text
 * version only parses and passes the result on, so both entry points apply the same ranges.
 */
#include "engine/app/RemoteConfig.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// A missing key is no error: it returns true and leaves `out` as it was.
bool ReadKey(const nlohmann::json& j, const char* key, long long lo, long long hi, int& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // 60.0 is refused, being a float to the parser. The unsigned test catches values above the
    // signed range: 18446744073709551615 would read as -1 through long long and could pass the
    // first two limits.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi ||
        (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(hi))) {
        error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    }
    out = static_cast<int>(it->get<long long>());
    return true;
}
}  // namespace

bool ParseRemoteConfig(const nlohmann::json& j, RemoteConfigValues& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected a JSON object such as {\"timeInterval\":60}";
        return false;
    }
    constexpr long long kIntMax = 2147483647LL;
    // Works on a copy, so a valid "popup_order" followed by a "timeInterval" of -5 changes nothing
    // in `out`.
    RemoteConfigValues v = out;
    if (!ReadKey(j, "popup_order", -kIntMax - 1, kIntMax, v.popupOrder, error)) return false;
    if (!ReadKey(j, "rewardvideo_order", -kIntMax - 1, kIntMax, v.rewardVideoOrder, error)) return false;
    if (!ReadKey(j, "flagIronsource", -kIntMax - 1, kIntMax, v.flagIronsource, error)) return false;
    if (!ReadKey(j, "timeInterval", 0, kMaxRemoteTimeInterval, v.timeInterval, error)) return false;
    out = v;
    return true;
}

bool ParseRemoteConfigText(std::string_view text, RemoteConfigValues& out, std::string& error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return ParseRemoteConfig(j, out, error);
}

}  // namespace engine
