#pragma once
#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace engine {
class Scene;

// What the automation driver sees of the UI.
namespace ui_automation {
nlohmann::json Elements(Scene& scene);
// Canvas centre of the element at `target` (a path, or the first visible element of that name).
std::optional<glm::vec2> Centre(Scene& scene, const std::string& target, bool byName, std::string* error);
}  // namespace ui_automation
}  // namespace engine
