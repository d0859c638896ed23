#pragma once

#include "engine/input/Input.h"

namespace game {

// How strongly the screen shakes and flashes (the rocket's full-screen flash): a comfort
// setting of the settings and pause panels, kept in the preference store.
enum class EffectLevel { Full = 0, Reduced = 1, Off = 2 };

// The comfort settings, each kept in the preference store. A stored value that is not one the
// setting takes reads as the setting's default, with a warning naming it.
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

// The music's and the sound effects' volume in per cent (0 to 100, 100 by default), heard under
// the on/off toggles: a toggle that is off silences its part whatever the volume.
enum class Volume { Music, Sound };
int VolumeOf(Volume which);
void SetVolume(Volume which, int percent);
// Hands the stored volumes to the audio listener (at start; SetVolume does it itself).
void ApplyVolumes();

// Enemy shots drawn with a high-visibility outline (off by default).
bool ShotOutline();
void SetShotOutline(bool on);

// The keyboard keys of the bound actions: stored as SDL key names ("key.up" ... "key.back"). A
// stored key that is unknown or fixed reads as that action's default, and a set in which two
// actions share a key as the defaults, each with a warning.
engine::KeyBindings StoredBindings();
// Stores the whole set in one change (all of it or none; false when it could not be stored) and
// hands it to the input when it is stored.
bool StoreBindings(const engine::KeyBindings& keys);
// Hands the stored set to the input (at start).
void ApplyBindings();

}  // namespace comfort
}  // namespace game

#include <string>

#include "engine/core/Behaviour.h"
#include "kit/Widgets.h"

namespace engine {
class Text;
}
namespace game::kit {
class Slider;
}

namespace game {

// A button of a setting that a press moves on ("SHAKE & FLASH: FULL"); the caption shows the
// stored choice each time its panel opens.
class ChoiceSetting : public engine::Behaviour {
public:
    engine::Text* caption = nullptr;
    const char* pattern = "";               // "SHAKE & FLASH: {level}"
    const char* placeholder = "";           // "level"
    const char* (*value)() = nullptr;       // the stored choice's name ("FULL")
    void (*advance)() = nullptr;            // stores the next choice
    void OnEnable() override { Show(); }
    void Press();
    void Show();
};
// The shake and flash setting: FULL, REDUCED, OFF.
engine::Button* EffectsButton(kit::Parent parent, const char* name, engine::UiRect rect);
// The enemy shots' outline: ON, OFF.
engine::Button* ShotOutlineButton(kit::Parent parent, const char* name, engine::UiRect rect);

// A volume slider: live as it moves, stored when let go or stepped; shows the stored volume each
// time its panel opens.
class VolumeSetting : public engine::Behaviour {
public:
    kit::Slider* slider = nullptr;
    comfort::Volume which = comfort::Volume::Music;
    void OnEnable() override;
};
kit::Slider* VolumeSlider(kit::Parent parent, const char* name, engine::UiRect rect, comfort::Volume which);

}  // namespace game
