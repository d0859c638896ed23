/*
 * Answers an automation driver's questions about the UI: the visible elements as JSON, or the
 * middle point of one of them.
 */
#include "engine/app/UiAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/ui/UiQuery.h"

namespace engine::ui_automation {

nlohmann::json Elements(Scene& scene) { return UiQuery::ToJson(UiQuery::VisibleElements(scene)); }

std::optional<glm::vec2> Centre(Scene& scene, const std::string& target, bool byName, std::string* error) {
    std::optional<UiElementInfo> info = byName ? UiQuery::FindByName(scene, target) : UiQuery::FindVisibleByPath(scene, target);
    if (!info) {
        // Looked up again without the visibility condition, only to tell a hidden element from a
        // missing path. The message is written unconditionally, so error must not be null.
        bool exists = !byName && UiQuery::FindByPath(scene, target);
        *error = std::string(byName ? "no visible element named \"" : "no visible element at path \"") + target + "\"" +
                 (exists ? " (it exists but is hidden)" : "");
        return std::nullopt;
    }
    return glm::vec2{info->rect.x + info->rect.w * 0.5f, info->rect.y + info->rect.h * 0.5f};
}

}  // namespace engine::ui_automation
