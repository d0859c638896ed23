#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads the fields of one data asset and keeps one fault per missing or bad field, each naming
// the field's path inside the file ("Boss1.p0.speed"). A read that fails leaves its output as it was;
// the caller refuses the asset when any fault was kept, so nothing falls back to a value of its own.
class AssetFields {
public:
    struct Fault {
        std::string field;
        std::string message;
    };

    explicit AssetFields(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    const std::vector<Fault>& faults() const { return faults_; }
    bool ok() const { return faults_.empty(); }

    void Report(std::string field, std::string message) { faults_.push_back({std::move(field), std::move(message)}); }
    // Each fault as an error in the log.
    void Log() const;

    // The asset's top-level object ("Data/Weapons", from the resources root), or nullopt with a fault.
    std::optional<nlohmann::json> Root(const char* asset);

    // "at.key", or "key" at the top.
    static std::string Path(std::string_view at, std::string_view key);

    // obj[key], or null with a fault ("missing", or the value is not of the wanted kind).
    const nlohmann::json* Object(const nlohmann::json& obj, std::string_view at, const char* key);
    const nlohmann::json* List(const nlohmann::json& obj, std::string_view at, const char* key);

    bool Number(const nlohmann::json& obj, std::string_view at, const char* key, float& out, float lo, float hi);
    bool Int(const nlohmann::json& obj, std::string_view at, const char* key, int& out, int lo, int hi);
    bool Bool(const nlohmann::json& obj, std::string_view at, const char* key, bool& out);
    bool String(const nlohmann::json& obj, std::string_view at, const char* key, std::string& out);
    // [a, b] as two numbers, each inside [min, max].
    bool Pair(const nlohmann::json& obj, std::string_view at, const char* key, float& a, float& b, float min, float max);
    // [lo, hi] as two numbers with lo <= hi, each inside [min, max].
    bool Range(const nlohmann::json& obj, std::string_view at, const char* key, float& lo, float& hi, float min, float max);
    bool IntRange(const nlohmann::json& obj, std::string_view at, const char* key, int& lo, int& hi, int min, int max);

    // A fault for each key of obj outside `known` (a misspelt field would otherwise go unread).
    void Only(const nlohmann::json& obj, std::string_view at, std::initializer_list<std::string_view> known);

private:
    const nlohmann::json* Field(const nlohmann::json& obj, std::string_view at, const char* key);

    std::string file_;
    std::vector<Fault> faults_;
};

}  // namespace engine
