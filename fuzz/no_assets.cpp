// The level target reads no files: the asset folder is empty as far as it can see.
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

namespace engine {

const std::filesystem::path& Resources::root() {
    static const std::filesystem::path none;
    return none;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path, std::string* error) {
    if (error) *error = "no assets in the fuzz target: " + std::string(path);
    return std::nullopt;
}

}  // namespace engine
