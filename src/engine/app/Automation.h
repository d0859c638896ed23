#pragma once
#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// One JSON object per line in, one per line out. Handlers return the fields of a successful
// answer, or throw AutomationError for a refused command; the driver always answers and carries on.
class Automation {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    using Handler = std::function<nlohmann::json(const nlohmann::json& command)>;

    void Register(const std::string& op, Handler handler) { handlers_[op] = std::move(handler); }
    bool Has(const std::string& op) const { return handlers_.count(op) != 0; }
    // Longest line the driver reads; a longer one is answered with an error and skipped.
    static constexpr std::size_t kMaxLine = 1024 * 1024;
    // Parses and runs one line; returns the answer line (without newline). Never throws.
    std::string HandleLine(const std::string& line);
    // Reads one line of at most kMaxLine bytes. On a longer line, skips the rest of it and sets
    // `tooLong`. Returns false at end of input with nothing read.
    static bool ReadLine(std::istream& in, std::string& line, bool& tooLong);
    static std::string TooLongAnswer();

    // Helpers for handlers: typed field access with a clear message on a bad field.
    static const nlohmann::json& Field(const nlohmann::json& c, const char* name);
    static std::string StringField(const nlohmann::json& c, const char* name);
    static double NumberField(const nlohmann::json& c, const char* name);
    // A whole number that fits an int.
    static int IntField(const nlohmann::json& c, const char* name);

private:
    std::map<std::string, Handler> handlers_;
};

}  // namespace engine
