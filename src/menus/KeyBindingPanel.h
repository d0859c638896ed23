#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The keyboard keys panel, opened from the settings panel: a row per bound action with its key.
// Pressing a row waits for the next key pressed; the key is taken unless it is fixed or another
// action has it (then the panel says so and nothing changes). RESET TO DEFAULTS brings back the
// first keys. Every change is stored with the player's records and used at once.
class KeyBindingPanel : public engine::Behaviour {
public:
    static KeyBindingPanel* Instance() { return s_instance.get(); }

    struct Row {
        engine::Button* button = nullptr;
        engine::Text* key = nullptr;
    };
    std::array<Row, engine::kBoundActions> rows{};
    engine::Text* message = nullptr;

    // Waits for the key of `action` (a second press of the same row stops waiting).
    void Press(engine::BoundAction action);
    // The key pressed while waiting for `action`.
    void Take(engine::BoundAction action, int scancode);
    void ResetToDefaults();
    void Close();
    // The back key (controller B): stops waiting, else closes.
    void Back();
    bool waiting() const { return waiting_ != engine::BoundAction::Count; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Show();
    void StopWaiting();
    engine::BoundAction waiting_ = engine::BoundAction::Count;
    static inline engine::Ref<KeyBindingPanel> s_instance;
};

// Builds the panel (inactive) under `home` as "panelKeys".
KeyBindingPanel* BuildKeyBindingPanel(engine::GameObject* home);

}  // namespace game
