/*
 * Converts a JSON number to int by reading it at 64 bits first and checking the range before
 * narrowing.
 */
#include "engine/core/JsonInt.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

std::optional<int> JsonInt(const nlohmann::json& v) {
    // Tested first because is_number_integer is also true for unsigned values, and the largest
    // would turn negative as int64_t.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace engine
