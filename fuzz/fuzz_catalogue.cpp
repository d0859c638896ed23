// The bytes of a message catalogue (.mo): its translations or a clear reason, never a crash or a
// read outside the file.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string err;
    const auto c = engine::Catalogue::Parse(std::span<const uint8_t>(data, size), &err);
    if (!c && err.empty()) __builtin_trap();
    if (c)
        for (const auto& [id, str] : c->entries()) {
            // Every entry reads back, and a pattern filled with its own placeholders stays whole.
            if (c->Find(id) != str) __builtin_trap();
            engine::Catalogue::Args args;
            for (const std::string& name : engine::Catalogue::Placeholders(str)) args.push_back({name, "7", true, true});
            (void)engine::Catalogue::Format(str, args, false);
        }
    return 0;
}
