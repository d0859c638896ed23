// One automation line in; the driver must answer with one JSON object and never throw.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and reused for later ones, so the handlers are registered once.
    static engine::Automation a = [] {
        engine::Automation d;
        using json = nlohmann::json;
        d.Register("step", [](const json& c) {
            // A missing "frames" counts as 1; a present one goes through NumberField, whatever its
            // JSON type.
            double f = c.contains("frames") ? engine::Automation::NumberField(c, "frames") : 1;
            return json{{"frames", f}};
        });
        d.Register("clock", [](const json& c) { return json{{"now", engine::Automation::StringField(c, "now")}}; });
        d.Register("set_pref", [](const json& c) {
            std::string key = engine::Automation::StringField(c, "key");
            if (c.contains("int")) return json{{key, engine::Automation::IntField(c, "int")}};
            return json{{key, engine::Automation::StringField(c, "string")}};
        });
        d.Register("state", [](const json&) { return json{{"frame", 0}}; });
        return d;
    }();
    // Copied by length, since the input has no terminator and may contain zero bytes.
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string answer = a.HandleLine(line);
    // The false turns parse exceptions off: malformed text comes back as a discarded value and
    // reaches the trap below.
    const auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok")) __builtin_trap();
    return 0;
}
