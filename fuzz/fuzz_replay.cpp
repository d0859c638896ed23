// Replay files read back from arbitrary bytes; a replay that reads must write and read again alike.
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    game::replay::Replay r;
    std::string error;
    if (!game::replay::Read(bytes, r, error)) return 0;
    game::replay::Replay again;
    if (!game::replay::Read(game::replay::Write(r), again, error)) __builtin_trap();
    if (again.steps != r.steps || again.hashes != r.hashes) __builtin_trap();
    return 0;
}
