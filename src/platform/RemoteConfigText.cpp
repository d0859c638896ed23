/*
 * Turns remote configuration text into a map of numbers, telling a fault of the whole text apart
 * from a fault of one key. ReadObject does the parsing for both public functions, so
 * RemoteConfigTextFault and the real parse agree on what is unusable. A whole-text fault ends in
 * nullopt with one warning; a bad value costs just its own key.
 */
#include "platform/RemoteConfigText.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

// Objects have no case because ReadObject asks for a name just after is_object() has failed. The
// integer, unsigned and float kinds share the default.
const char* KindName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::null:
            return "null";
        default:
            return "a number";
    }
}

// The text as a JSON object, or nullopt and the fault.
std::optional<nlohmann::json> ReadObject(std::string_view text, std::string& fault) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Empty text ends up here too, since the parser throws on it.
        fault = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        fault = std::string("expected a JSON object such as {\"timeInterval\": 60}, got ") + KindName(doc);
        return std::nullopt;
    }
    return doc;
}

// A value as it goes into a message: its JSON text, shortened when long.
std::string Shown(const nlohmann::json& value) {
    constexpr size_t kMax = 60;
    std::string s = value.dump();
    if (s.size() > kMax) s = s.substr(0, kMax) + "...";
    return s;
}

}  // namespace

std::optional<std::map<std::string, double>> ParseRemoteConfigText(std::string_view text, const std::string& where,
                                                                   std::vector<std::string>& warnings) {
    std::string fault;
    std::optional<nlohmann::json> doc = ReadObject(text, fault);
    if (!doc) {
        warnings.push_back(where + ": " + fault);
        return std::nullopt;
    }
    std::map<std::string, double> values;
    for (const auto& [key, value] : doc->items()) {
        // The type test has to come first, because get<double>() throws on a string or an array.
        // With {"a": 1.5, "b": "x"} the result holds a = 1.5 and one warning names b.
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            warnings.push_back(where + ": \"" + key + "\" must be a number, got " + Shown(value) +
                               "; its default stays");
            continue;
        }
        values[key] = value.get<double>();
    }
    return values;
}

std::string RemoteConfigTextFault(std::string_view text) {
    std::string fault;
    ReadObject(text, fault);
    return fault;
}

}  // namespace platform
