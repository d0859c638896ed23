/*
 * Turns the tuning JSON into a DataGame, all or nothing. Load fetches the asset and hands it to
 * FromJson, which reads each field through ReadInt or ReadArray into a working copy and publishes
 * that copy only when every check has passed. Load answers a failure with a warning and the
 * built-in defaults, so callers get a usable config either way.
 */
#include "shell/GameConfig.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/JsonInt.h"
#include "engine/resources/Resources.h"

namespace game {

namespace {

bool ReadInt(const nlohmann::json& j, const char* key, int& out, std::string& error) {
    // A missing key is not an error: out keeps the value it came with.
    if (!j.contains(key)) return true;
    const auto& v = j.at(key);
    auto i = engine::JsonInt(v);
    if (!i) {
        error = std::string("field \"") + key + "\" must be a whole number that fits 32 bits";
        return false;
    }
    out = *i;
    return true;
}

template <class T>
bool ReadArray(const nlohmann::json& j, const char* key, std::vector<T>& out, std::string& error) {
    if (!j.contains(key)) return true;
    const auto& v = j.at(key);
    if (!v.is_array()) {
        error = std::string("field \"") + key + "\" must be an array";
        return false;
    }
    std::vector<T> values;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto& e = v[i];
        std::optional<T> value;
        // Integer arrays go through the same whole-number check as single fields. Float arrays
        // take any JSON number within the type's range: 1e39 is refused because float ends near
        // 3.4e38, and converting it would be undefined behaviour.
        if constexpr (std::is_integral_v<T>) {
            value = engine::JsonInt(e);
        } else if (e.is_number() && std::abs(e.get<double>()) <= std::numeric_limits<T>::max()) {
            value = static_cast<T>(e.get<double>());
        }
        if (!value) {
            error = std::string("field \"") + key + "\"[" + std::to_string(i) + "] must be a number in range";
            return false;
        }
        values.push_back(*value);
    }
    // Replaces the old array rather than appending, and only once every element has converted; an
    // empty JSON array gives an empty table.
    out = std::move(values);
    return true;
}

}  // namespace

bool GameConfig::FromJson(const nlohmann::json& root, DataGame& out, std::string& error) {
    if (!root.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    // The fields may sit under "dataGame" or directly at the top level.
    const nlohmann::json& j = root.contains("dataGame") ? root.at("dataGame") : root;
    if (!j.is_object()) {
        error = "field \"dataGame\" must be an object";
        return false;
    }
    // Starts from the caller's values, so absent fields keep them, and an early return leaves out
    // untouched.
    DataGame d = out;
    // The chain stops at the first bad field, which is the one error names.
    if (!ReadInt(j, "Health", d.Health, error) || !ReadInt(j, "Rocket", d.Rocket, error) ||
        !ReadInt(j, "Bullet", d.Bullet, error) || !ReadInt(j, "Coin", d.Coin, error) ||
        !ReadInt(j, "Mana", d.Mana, error) || !ReadArray(j, "pricePower", d.pricePower, error) ||
        !ReadArray(j, "valuePower", d.valuePower, error) || !ReadArray(j, "priceMax", d.priceMax, error) ||
        !ReadArray(j, "valueMax", d.valueMax, error))
        return false;
    // Zero passes for both.
    if (d.Rocket < 0 || d.Mana < 0) {
        error = "\"Rocket\" and \"Mana\" must not be negative";
        return false;
    }
    out = std::move(d);
    return true;
}

GameConfig GameConfig::Load(std::string_view path) {
    GameConfig config;
    std::string error;
    auto json = engine::Resources::LoadJson(path, &error);
    if (!json) {
        spdlog::warn("GameConfig: {}; using built-in defaults", error.empty() ? std::string(path) + ".json not loaded" : error);
        return config;
    }
    if (!FromJson(*json, config.dataGame, error)) {
        spdlog::warn("GameConfig: {}.json: {}; using built-in defaults", path, error);
        config.dataGame = DataGame{};
    }
    return config;
}

}  // namespace game
