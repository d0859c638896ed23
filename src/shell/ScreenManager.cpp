/*
 * Shows one overlay at a time under Group, creating each from its template when first asked for.
 * PanelList maps a screen name to its instance and is static, so it outlives a manager and may
 * hold references to destroyed objects. Awake drops those entries, and ShowScreen replaces any it
 * still meets.
 */
#include "shell/ScreenManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "shell/BaseScreen.h"

namespace game {

void ScreenManager::Awake() {
    BaseManager::Awake();
    if (auto* other = s_instance.get(); other && other != this) {
        // Removes only this component; the object it sits on stays.
        engine::Destroy(this);
        return;
    }
    s_instance = this;
    // Instances of a previous scene are gone with it.
    std::erase_if(PanelList, [](const auto& kv) { return !kv.second; });
}

void ScreenManager::OnDestroy() {
    if (s_instance.raw() == this) s_instance.reset();
}

void ScreenManager::ShowScreen(const std::string& screenName, const std::vector<std::any>& paras) {
    auto it = PanelList.find(screenName);
    if (it == PanelList.end() || !it->second) {
        const std::string path = "Screens/" + screenName;
        const engine::Prefab* prefab = engine::Resources::GetPrefab(path);
        if (!prefab) {
            spdlog::error("ScreenManager: no screen template \"{}\"", path);
            return;
        }
        engine::GameObject* go = gameObject().scene().Instantiate(*prefab, Group);
        if (!go) return;
        it = PanelList.insert_or_assign(screenName, engine::Ref<engine::GameObject>(go)).first;
    }
    engine::GameObject* screen = it->second.get();
    if (Group) {
        // Copied first, because code run by SetActive could change the child list during the loop.
        // The name test looks for a substring, so an instance whose name adds a suffix to the
        // screen name stays up.
        const std::vector<engine::Transform*> children(Group->children().begin(), Group->children().end());
        for (engine::Transform* child : children)
            if (child->gameObject().name().find(screenName) == std::string::npos) child->gameObject().SetActive(false);
    }
    CurrentScreen = screen;
    // Activated before Init, so the screen fills itself in while it is already live.
    screen->SetActive(true);
    if (auto* base = screen->GetComponent<BaseScreen>()) {
        if (!paras.empty())
            base->Init(paras);
        else
            base->Init();
    }
}

std::string ScreenManager::ActiveScreenName() const {
    for (const auto& [name, go] : PanelList)
        if (go && go->activeInHierarchy()) return name;
    return {};
}

}  // namespace game
