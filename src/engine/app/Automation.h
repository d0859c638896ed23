#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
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
    // Parses and runs one line; returns the answer line (without newline).
    std::string HandleLine(const std::string& line);

    // Helpers for handlers: typed field access with a clear message on a bad field.
    static const nlohmann::json& Field(const nlohmann::json& c, const char* name);
    static std::string StringField(const nlohmann::json& c, const char* name);
    static double NumberField(const nlohmann::json& c, const char* name);

private:
    std::map<std::string, Handler> handlers_;
};

}  // namespace engine
