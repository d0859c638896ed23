#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefType { Int, String };

// One stored value; a key holds either an int or a string, never both.
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    std::string stringValue;
};

// The player's key-value preference store. Reading a missing key, or a key that holds the other
// type, gives the default. Setting a key replaces whatever it held, type included.
class PlayerPrefs {
public:
    virtual ~PlayerPrefs() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Every stored value, ordered by key.
    virtual std::vector<PrefEntry> AllKeys() const = 0;
};

}  // namespace engine
