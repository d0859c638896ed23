#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "shell/BaseManager.h"

namespace engine {
class GameObject;
}

namespace game {

class BasePopup;

// Dialog boxes made from "Popups/<name>" on first use and kept. Each shown popup gets a dimming
// mask ("Popups/Mask") behind its content and is placed above the popups still open. The last
// manager to wake is the instance.
class PopupManager : public BaseManager {
public:
    static PopupManager* instance() { return s_instance.get(); }

    static inline std::map<std::string, engine::Ref<engine::GameObject>> popupsDict;
    static inline std::vector<engine::Ref<BasePopup>> activePopups;
    static inline engine::Prefab maskPref;  // empty when there is no mask template
    int depth = 0;

    static constexpr const char* kMaskName = "Mask(Clone)";

    // The stored instance, or a new one from the template (null when it is missing).
    engine::GameObject* CreatePopup(const std::string& popupName);
    void ShowMask(BasePopup* popup);
    void ShowDepthPopup(BasePopup* popup);
    void HideDepthPopup(BasePopup* popup);
    // Name of the top open popup, or empty.
    std::string TopPopupName() const;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<PopupManager> s_instance;
};

}  // namespace game
