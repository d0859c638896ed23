// The text of a remote configuration file: a typed result or a clear error, never a throw.
#include <cstdint>
#include <string_view>

#include "engine/app/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::RemoteConfigValues v;
    std::string error;
    const bool ok =
        engine::ParseRemoteConfigText(std::string_view(reinterpret_cast<const char*>(data), size), v, error);
    if (ok == !error.empty() && !ok) __builtin_trap();
    if (v.timeInterval < 0 || v.timeInterval > engine::kMaxRemoteTimeInterval) __builtin_trap();
    return 0;
}
