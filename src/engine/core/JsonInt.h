#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace engine {

// The value as an int when it is a whole JSON number that fits one; nullopt for anything else.
// nlohmann's get<int>() truncates big integers silently and is undefined for a float out of range.
std::optional<int> JsonInt(const nlohmann::json& v);

}  // namespace engine
