/*
 * Turns one line of JSON into one line of JSON. HandleLine checks length, blankness, syntax and
 * the "op" field in that order, looks the op up in handlers_ and passes it to RunHandler, and a
 * refusal at any of these stages takes the same form: "ok" false with an "error" text. The typed
 * field helpers throw Error, which RunHandler turns into such an answer, so a handler can check
 * its input without building error answers itself.
 */
#include "engine/app/Automation.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonInt.h"

namespace engine {

namespace {
using json = nlohmann::json;

// Answers may quote bytes of the command (op names, parse errors): never let them break the output.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string ErrorLine(const std::string& message) { return Dump(json{{"ok", false}, {"error", message}}); }

// The order of the catch clauses matters: Error and json::exception both derive from
// std::exception, so the general clause has to stay last.
std::string RunHandler(const Automation::Handler& handler, const json& cmd, const std::string& op) {
    try {
        json out = handler(cmd);
        // update() throws on anything but an object, so a null or array result counts as an answer
        // without extra fields.
        if (!out.is_object()) out = json::object();
        json answer{{"ok", true}};
        answer.update(out);
        return Dump(answer);
    } catch (const Automation::Error& e) {
        return ErrorLine(e.what());
    } catch (const json::exception& e) {
        return ErrorLine(op + ": bad field: " + e.what());
    } catch (const std::exception& e) {
        return ErrorLine(op + ": " + e.what());
    }
}
}  // namespace

std::string Automation::HandleLine(const std::string& line) {
    if (line.size() > kMaxLine) return TooLongAnswer();
    // A script that pairs each line with its answer must never wait for one that does not come.
    if (line.find_first_not_of(" \t\r") == std::string::npos)
        return ErrorLine("blank line: expected a JSON object such as {\"op\":\"state\"}");
    json cmd;
    try {
        cmd = json::parse(line);
    } catch (const json::parse_error& e) {
        // parse_error is itself a json::exception and so must be caught before it.
        return ErrorLine(std::string("malformed line (not JSON): ") + e.what());
    } catch (const json::exception& e) {
        // e.g. a number beyond the range of a double (1e400)
        return ErrorLine(std::string("malformed line: ") + e.what());
    } catch (const std::exception& e) {
        return ErrorLine(std::string("malformed line: ") + e.what());
    }
    // Text such as 5 or [1] is valid JSON and gets past the parser, so the shape is checked
    // separately.
    if (!cmd.is_object()) return ErrorLine("malformed line: expected a JSON object such as {\"op\":\"state\"}");
    auto op = cmd.find("op");
    if (op == cmd.end() || !op->is_string()) return ErrorLine("malformed line: missing string field \"op\"");
    const std::string name = op->get<std::string>();
    auto h = handlers_.find(name);
    if (h == handlers_.end()) return ErrorLine("unknown op \"" + name + "\"");
    return RunHandler(h->second, cmd, name);
}

bool Automation::ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a newline still counts: "ab" and then end of input gives true,
            // and the next call gives false.
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (tooLong) continue;
        // Tested before the byte is stored, so a line of exactly kMaxLine bytes passes and one
        // byte more sets tooLong. The loop then runs on to the newline, so the next call starts at
        // a fresh command.
        if (line.size() >= kMaxLine) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
}

std::string Automation::TooLongAnswer() {
    return ErrorLine("line too long: at most " + std::to_string(kMaxLine) + " bytes per command; line skipped");
}

// The reference points into c and is good only while c lives unchanged.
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

int Automation::IntField(const nlohmann::json& c, const char* name) {
    if (auto i = JsonInt(Field(c, name))) return *i;
    throw Error(std::string("field \"") + name + "\" must be a whole number from -2147483648 to 2147483647");
}

}  // namespace engine
