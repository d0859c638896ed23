/*
 * Creates popups from templates, keeps them by name and orders the open ones. popupsDict holds the
 * instances and activePopups the open popups in opening order, with the top one at the back. Both
 * are static and outlive a scene, so Awake removes references whose objects are gone. depth is the
 * sibling index given to the popup opened last.
 */
#include "shell/PopupManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "shell/BasePopup.h"

namespace game {

void PopupManager::Awake() {
    BaseManager::Awake();
    s_instance = this;
    // Entries of a previous scene are gone with it.
    std::erase_if(popupsDict, [](const auto& kv) { return !kv.second; });
    std::erase_if(activePopups, [](const auto& p) { return !p; });
    const engine::Prefab* mask = engine::Resources::HasPrefab("Popups/Mask") ? engine::Resources::GetPrefab("Popups/Mask") : nullptr;
    maskPref = mask ? *mask : engine::Prefab{};
    if (!maskPref) spdlog::warn("PopupManager: no mask template \"Popups/Mask\"; popups show without a mask");
}

void PopupManager::OnDestroy() {
    // A manager that woke later may already be the instance, and its reference must stay.
    if (s_instance.raw() == this) s_instance.reset();
}

engine::GameObject* PopupManager::CreatePopup(const std::string& popupName) {
    if (auto it = popupsDict.find(popupName); it != popupsDict.end()) {
        if (it->second) return it->second.get();
        // Destroyed on close (HideIsDestroy): made again from the template.
        popupsDict.erase(it);
    }
    const std::string path = "Popups/" + popupName;
    const engine::Prefab* prefab = engine::Resources::GetPrefab(path);
    if (!prefab) {
        spdlog::error("PopupManager: no popup template \"{}\"", path);
        return nullptr;
    }
    engine::GameObject* go = gameObject().scene().Instantiate(*prefab, Group);
    if (go) popupsDict[popupName] = go;
    return go;
}

void PopupManager::ShowMask(BasePopup* popup) {
    if (!popup) return;
    engine::Transform& t = popup->transform();
    // Looking for kMaskName keeps a popup that is shown again from getting a second mask.
    if (popup->AddMask && !t.Find(kMaskName) && maskPref) {
        engine::GameObject* mask = gameObject().scene().Instantiate(maskPref, &t);
        if (mask) {
            mask->transform().SetLocalPosition(glm::vec3(0.f));
            mask->transform().SetLocalScale(glm::vec3(1.f));
            mask->transform().SetAsFirstSibling();
        }
    }
    // This sends the popup itself behind its siblings, so ShowDepthPopup has to come afterwards to
    // raise it.
    t.SetAsFirstSibling();
}

void PopupManager::ShowDepthPopup(BasePopup* popup) {
    if (!popup) return;
    // A popup that is already open keeps its place and does not raise depth again.
    for (const auto& p : activePopups)
        if (p.get() == popup) return;
    activePopups.emplace_back(popup);
    ++depth;
    engine::Transform& t = popup->transform();
    // With 3 children the valid indexes are 0 to 2, so a depth of 3 or more means last.
    if (t.parent() && depth >= t.parent()->childCount())
        t.SetAsLastSibling();
    else
        t.SetSiblingIndex(depth);
}

void PopupManager::HideDepthPopup(BasePopup* popup) {
    std::erase_if(activePopups, [popup](const engine::Ref<BasePopup>& p) { return p.raw() == popup; });
    for (auto it = activePopups.rbegin(); it != activePopups.rend(); ++it) {
        if (*it) {
            // Continues from the top popup still open: if it sits at index 2, the next one shown
            // gets 3.
            depth = (*it)->transform().GetSiblingIndex();
            return;
        }
    }
}

std::string PopupManager::TopPopupName() const {
    for (auto it = activePopups.rbegin(); it != activePopups.rend(); ++it) {
        if (!*it) continue;
        // The name used with CreatePopup is preferred; the object's own name serves for popups
        // that are not in popupsDict.
        for (const auto& [name, go] : popupsDict)
            if (go.get() == &(*it)->gameObject()) return name;
        return (*it)->gameObject().name();
    }
    return {};
}

}  // namespace game
