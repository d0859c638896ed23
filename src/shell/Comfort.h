#pragma once

namespace game {

// How strongly the screen shakes and flashes (the rocket's full-screen flash): a comfort
// setting of the settings and pause panels, kept in the preference store.
enum class EffectLevel { Full = 0, Reduced = 1, Off = 2 };

namespace comfort {

// The stored level; Full when none is stored or the stored value is not a level.
EffectLevel Effects();
void SetEffects(EffectLevel level);
// Full, Reduced, Off, then Full again: what a press of the setting's button moves to.
EffectLevel Next(EffectLevel level);
// "FULL", "REDUCED" or "OFF".
const char* Label(EffectLevel level);
// The share of a shake's amplitude or a flash's brightness that is kept: 1, 0.35 or 0.
float Scale(EffectLevel level);

}  // namespace comfort
}  // namespace game

#include "engine/core/Behaviour.h"
#include "kit/Widgets.h"

namespace engine {
class Text;
}

namespace game {

// The button of the shake and flash setting ("SHAKE & FLASH: FULL"): a press moves the stored
// level on; the caption shows the stored level each time its panel opens.
class EffectsSetting : public engine::Behaviour {
public:
    engine::Text* caption = nullptr;
    void OnEnable() override { Show(); }
    void Press();
    void Show();
};
engine::Button* EffectsButton(kit::Parent parent, const char* name, engine::UiRect rect);

}  // namespace game
