#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "shell/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ItemShop;

// The pre-level booster panel over the level map. Items are selected one at a time; + buys a
// unit, - hands one back for a full refund; start plays the chosen level. The bought units are
// stored under the booster names and consumed by the next level start.
class PanelShop : public engine::Behaviour, public engine::PointerHandler {
public:
    // The panel of the scene (the last one woken), or null.
    static PanelShop* Instance() { return s_instance.get(); }
    // Stores the chosen level in GameManager::level and shows the panel. What a level button calls.
    static void Open(int level);
    // The panel the builder made (it wakes only when first shown).
    static void SetInstance(PanelShop* panel) { s_instance = panel; }

    engine::Text* txtCoin = nullptr;
    engine::GameObject* goBg = nullptr;
    engine::Ref<ItemShop> itemSelect;
    engine::Transform* trnSelect = nullptr;
    engine::Button* btnGiam = nullptr;
    engine::Button* btnTang = nullptr;
    engine::GameObject* objStart = nullptr;
    engine::GameObject* objItemRocket = nullptr;
    engine::GameObject* objButtonAddItem = nullptr;
    // The panel's heading ("LEVEL 3") and the line naming the selected booster.
    engine::Text* txtLevel = nullptr;
    engine::Text* txtHint = nullptr;
    std::vector<engine::Ref<ItemShop>> items;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent& e) override;

    void SetSelect(ItemShop* item);
    void UnSelect();
    void ButtonAdd();
    void ButtonSub();
    void ChangeValue(int value);
    void ClickStart(engine::Component* btn);
    // Back to the level map without playing.
    void Close();
    // Re-evaluates - and + for the selected item.
    void RefreshButtons();

    // A click at a world point that landed on the dim background.
    void ClickBackground(glm::vec2 world);

    // The stored count of a booster (its name is the key; missing reads 0).
    static int StoredCount(TypeBonus type);
    // The display name and one-line description of a booster.
    static const char* DisplayName(TypeBonus type);
    static const char* Description(TypeBonus type);

private:
    Subscription onCoin_;
    static inline engine::Ref<PanelShop> s_instance;
};

}  // namespace game
