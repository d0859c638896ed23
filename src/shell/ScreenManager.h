#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "shell/BaseManager.h"

namespace engine {
class GameObject;
}

namespace game {

// Full-screen overlays made from the templates "Screens/<name>" on first use and kept; showing one
// hides the others. The first manager to wake wins.
class ScreenManager : public BaseManager {
public:
    static ScreenManager* instance() { return s_instance.get(); }

    static inline std::map<std::string, engine::Ref<engine::GameObject>> PanelList;
    engine::Ref<engine::GameObject> CurrentScreen;

    void ShowScreen(const std::string& screenName, const std::vector<std::any>& paras = {});
    // Name of the shown overlay, or empty when none is active.
    std::string ActiveScreenName() const;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<ScreenManager> s_instance;
};

}  // namespace game
