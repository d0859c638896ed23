// The text of a remote configuration file: values or a clear reason, never a throw.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/RemoteConfigText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    const auto values = platform::ParseRemoteConfigText(text, "fuzz.json", warnings);
    // Nothing without a reason; every value kept is a finite number.
    if (!values && warnings.empty()) __builtin_trap();
    if (values)
        for (const auto& [key, value] : *values)
            if (!std::isfinite(value)) __builtin_trap();
    if (platform::RemoteConfigTextFault(text).empty() != values.has_value()) __builtin_trap();
    return 0;
}
