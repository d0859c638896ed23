#include "engine/app/Automation.h"

namespace engine {

namespace {
std::string ErrorLine(const std::string& message) {
    return nlohmann::json{{"ok", false}, {"error", message}}.dump();
}
}  // namespace

std::string Automation::HandleLine(const std::string& line) {
    nlohmann::json cmd;
    try {
        cmd = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
        return ErrorLine(std::string("malformed line (not JSON): ") + e.what());
    }
    if (!cmd.is_object()) return ErrorLine("malformed line: expected a JSON object such as {\"op\":\"state\"}");
    auto op = cmd.find("op");
    if (op == cmd.end() || !op->is_string()) return ErrorLine("malformed line: missing string field \"op\"");
    auto h = handlers_.find(op->get<std::string>());
    if (h == handlers_.end()) return ErrorLine("unknown op \"" + op->get<std::string>() + "\"");
    try {
        nlohmann::json out = h->second(cmd);
        if (!out.is_object()) out = nlohmann::json::object();
        nlohmann::json answer{{"ok", true}};
        answer.update(out);
        return answer.dump();
    } catch (const Error& e) {
        return ErrorLine(e.what());
    } catch (const nlohmann::json::exception& e) {
        return ErrorLine(op->get<std::string>() + ": bad field: " + e.what());
    } catch (const std::exception& e) {
        return ErrorLine(op->get<std::string>() + ": " + e.what());
    }
}

const nlohmann::json& Automation::Field(const nlohmann::json& c, const char* name) {
    auto it = c.find(name);
    if (it == c.end()) throw Error(std::string("missing field \"") + name + "\"");
    return *it;
}

std::string Automation::StringField(const nlohmann::json& c, const char* name) {
    const auto& f = Field(c, name);
    if (!f.is_string()) throw Error(std::string("field \"") + name + "\" must be a string");
    return f.get<std::string>();
}

double Automation::NumberField(const nlohmann::json& c, const char* name) {
    const auto& f = Field(c, name);
    if (!f.is_number()) throw Error(std::string("field \"") + name + "\" must be a number");
    return f.get<double>();
}

}  // namespace engine
