/*
 * Reads typed values out of one JSON asset and keeps a fault, with a dotted path, for each one
 * that is missing, of the wrong kind or out of range. Root loads the file and yields the top
 * object; callers then read its fields, passing the path so far in `at`. The typed readers go
 * through Field, which reports an absent key itself, so on null they return without a second
 * fault. An output is written only after all checks on it have passed.
 */
#include "engine/resources/AssetFields.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/JsonInt.h"
#include "engine/resources/Resources.h"

namespace engine {

void AssetFields::Log() const {
    // A fault about the whole file has an empty field and is printed without the path part.
    for (const Fault& f : faults_) spdlog::error("{}: {}{}", file_, f.field.empty() ? "" : f.field + ": ", f.message);
}

std::optional<nlohmann::json> AssetFields::Root(const char* asset) {
    std::string why;
    auto j = Resources::LoadJson(asset, &why);
    if (!j) {
        Report("", why.empty() ? "not loaded" : why);
        return std::nullopt;
    }
    if (!j->is_object()) {
        Report("", "expected an object at the top");
        return std::nullopt;
    }
    return j;
}

// Path("Boss1.p0", "speed") gives "Boss1.p0.speed". With either part empty the other stands alone,
// so no stray dot appears.
std::string AssetFields::Path(std::string_view at, std::string_view key) {
    if (at.empty()) return std::string(key);
    if (key.empty()) return std::string(at);
    return fmt::format("{}.{}", at, key);
}

const nlohmann::json* AssetFields::Field(const nlohmann::json& obj, std::string_view at, const char* key) {
    if (!obj.is_object()) {
        // The fault names `at`, not the key, because the parent is what has the wrong kind.
        Report(std::string(at), "expected an object");
        return nullptr;
    }
    auto it = obj.find(key);
    if (it == obj.end()) {
        Report(Path(at, key), "missing");
        return nullptr;
    }
    // Points into obj, so the result is good only while the caller keeps that JSON alive and
    // unchanged.
    return &*it;
}

const nlohmann::json* AssetFields::Object(const nlohmann::json& obj, std::string_view at, const char* key) {
    const nlohmann::json* v = Field(obj, at, key);
    if (v && !v->is_object()) {
        Report(Path(at, key), "expected an object");
        return nullptr;
    }
    return v;
}

const nlohmann::json* AssetFields::List(const nlohmann::json& obj, std::string_view at, const char* key) {
    const nlohmann::json* v = Field(obj, at, key);
    if (v && !v->is_array()) {
        Report(Path(at, key), "expected a list");
        return nullptr;
    }
    return v;
}

bool AssetFields::Number(const nlohmann::json& obj, std::string_view at, const char* key, float& out, float lo, float hi) {
    const nlohmann::json* v = Field(obj, at, key);
    if (!v) return false;
    // The kind is tested first, as get<double>() throws on a string. The range is compared as
    // double, before narrowing: with hi at 1, a value of 1.00000001 is refused although it would
    // round to 1 as a float.
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo || v->get<double>() > hi) {
        Report(Path(at, key), fmt::format("expected a number from {} to {}", lo, hi));
        return false;
    }
    out = v->get<float>();
    return true;
}

bool AssetFields::Int(const nlohmann::json& obj, std::string_view at, const char* key, int& out, int lo, int hi) {
    const nlohmann::json* v = Field(obj, at, key);
    if (!v) return false;
    const auto i = JsonInt(*v);
    // A value JsonInt gives no int for gets the same fault as one out of range.
    if (!i || *i < lo || *i > hi) {
        Report(Path(at, key), fmt::format("expected a whole number from {} to {}", lo, hi));
        return false;
    }
    out = *i;
    return true;
}

bool AssetFields::Bool(const nlohmann::json& obj, std::string_view at, const char* key, bool& out) {
    const nlohmann::json* v = Field(obj, at, key);
    if (!v) return false;
    if (!v->is_boolean()) {
        Report(Path(at, key), "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool AssetFields::String(const nlohmann::json& obj, std::string_view at, const char* key, std::string& out) {
    const nlohmann::json* v = Field(obj, at, key);
    if (!v) return false;
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
        Report(Path(at, key), "expected a non-empty string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool AssetFields::Pair(const nlohmann::json& obj, std::string_view at, const char* key, float& a, float& b, float min,
                       float max) {
    const nlohmann::json* v = Field(obj, at, key);
    if (!v) return false;
    const auto good = [&](const nlohmann::json& e) {
        return e.is_number() && std::isfinite(e.get<double>()) && e.get<double>() >= min && e.get<double>() <= max;
    };
    // The size is checked before the elements are indexed, since reading past the end of a const
    // JSON array is undefined.
    if (!v->is_array() || v->size() != 2 || !good((*v)[0]) || !good((*v)[1])) {
        Report(Path(at, key), fmt::format("expected two numbers, each from {} to {}", min, max));
        return false;
    }
    a = (*v)[0].get<float>();
    b = (*v)[1].get<float>();
    return true;
}

bool AssetFields::Range(const nlohmann::json& obj, std::string_view at, const char* key, float& lo, float& hi,
                        float min, float max) {
    // Read into locals because Pair writes its outputs before the order is known: [5, 2] must
    // leave lo and hi as they were.
    float a = 0.f, b = 0.f;
    if (!Pair(obj, at, key, a, b, min, max)) return false;
    if (a > b) {
        Report(Path(at, key), "expected [low, high] with low <= high");
        return false;
    }
    lo = a;
    hi = b;
    return true;
}

bool AssetFields::IntRange(const nlohmann::json& obj, std::string_view at, const char* key, int& lo, int& hi, int min,
                           int max) {
    const nlohmann::json* v = Field(obj, at, key);
    if (!v) return false;
    std::optional<int> a, b;
    if (v->is_array() && v->size() == 2) {
        a = JsonInt((*v)[0]);
        b = JsonInt((*v)[1]);
    }
    // With low <= high settled, testing low against min and high against max bounds both numbers.
    // For 0 to 10, [3, 12] fails on its high end.
    if (!a || !b || *a > *b || *a < min || *b > max) {
        Report(Path(at, key), fmt::format("expected [low, high] whole numbers, low <= high, both from {} to {}", min, max));
        return false;
    }
    lo = *a;
    hi = *b;
    return true;
}

void AssetFields::Only(const nlohmann::json& obj, std::string_view at, std::initializer_list<std::string_view> known) {
    // The readers report a value that is not an object, through Field, so it gets no second fault
    // here.
    if (!obj.is_object()) return;
    for (const auto& [key, value] : obj.items()) {
        bool found = false;
        for (std::string_view k : known) found = found || k == key;
        if (!found) Report(Path(at, key), "unknown field");
    }
}

}  // namespace engine
