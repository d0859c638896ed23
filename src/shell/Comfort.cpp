/*
 * Reads, checks and writes the player's comfort settings in the preference store, and builds the
 * buttons and sliders that change them. Whole-number settings are read through Stored, which turns
 * a missing or damaged value into a default, so callers need no check of their own. Key bindings
 * are checked one by one and then as a set. The widgets keep no setting themselves: a press or a
 * settled slider writes to the store, and they are filled from it when enabled. Volumes and
 * bindings must also be handed to the audio listener and the input, which the Apply functions do.
 */
#include "shell/Comfort.h"

#include <spdlog/spdlog.h>

#include <climits>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Catalogue.h"
#include "engine/prefs/Prefs.h"

namespace game::comfort {

namespace {
constexpr const char* kEffects = "effects";
constexpr const char* kMusicVolume = "musicVolume";
constexpr const char* kSoundVolume = "soundVolume";
constexpr const char* kShotOutline = "shotOutline";

// The stored whole number at `key` when it lies in [lo, hi]; else the fallback, and a warning the
// first time each damaged value is seen (the setting is read every frame some of the time).
int Stored(const char* key, int lo, int hi, int fallback) {
    const engine::PlayerPrefs& prefs = engine::Prefs::Get();
    if (!prefs.HasKey(key)) return fallback;
    // INT_MIN stands for "no whole number here". In that case the warning quotes the raw text
    // instead of a number.
    const int v = prefs.GetInt(key, INT_MIN);
    if (v != INT_MIN && v >= lo && v <= hi) return v;
    // Only the latest bad value of each key is remembered. An effects value of 7 read on a hundred
    // frames warns once; if it becomes 9 and later 7 again, each change warns anew.
    static std::map<std::string, std::string> warned;
    const std::string seen = v == INT_MIN ? '"' + prefs.GetString(key) + '"' : std::to_string(v);
    if (auto [it, fresh] = warned.try_emplace(key, seen); fresh || it->second != seen) {
        it->second = seen;
        spdlog::warn("settings: stored {} is {}, not a whole number from {} to {}; using {}", key, seen, lo, hi,
                     fallback);
    }
    return fallback;
}

const char* VolumeKey(Volume which) { return which == Volume::Music ? kMusicVolume : kSoundVolume; }
}  // namespace

// The bounds 0 to 2 mirror the enum's values. A level added to the enum needs a higher bound here,
// or it would read back as Full.
EffectLevel Effects() { return static_cast<EffectLevel>(Stored(kEffects, 0, 2, 0)); }

void SetEffects(EffectLevel level) { engine::Prefs::Get().SetInt(kEffects, static_cast<int>(level)); }

EffectLevel Next(EffectLevel level) {
    return level == EffectLevel::Full      ? EffectLevel::Reduced
           : level == EffectLevel::Reduced ? EffectLevel::Off
                                           : EffectLevel::Full;
}

const char* Label(EffectLevel level) {
    return level == EffectLevel::Full ? N_("FULL") : level == EffectLevel::Reduced ? N_("REDUCED") : N_("OFF");
}

// A shake of amplitude 10 becomes 3.5 at Reduced and 0 at Off.
float Scale(EffectLevel level) {
    return level == EffectLevel::Full ? 1.f : level == EffectLevel::Reduced ? 0.35f : 0.f;
}

int VolumeOf(Volume which) { return Stored(VolumeKey(which), 0, 100, 100); }

void SetVolume(Volume which, int percent) {
    // Clamping keeps the stored number inside the range VolumeOf accepts: 130 is stored as 100.
    // Unclamped, it would be rejected on reading and replaced by the default.
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    engine::Prefs::Get().SetInt(VolumeKey(which), percent);
    ApplyVolumes();
}

// Both volumes are read back from the store, so a slider's unsaved preview on either part is
// overwritten. A stored 35 is handed over as 0.35.
void ApplyVolumes() {
    engine::AudioListener::SetMusicVolume(static_cast<float>(VolumeOf(Volume::Music)) / 100.f);
    engine::AudioListener::SetEffectsVolume(static_cast<float>(VolumeOf(Volume::Sound)) / 100.f);
}

bool ShotOutline() { return Stored(kShotOutline, 0, 1, 0) == 1; }

void SetShotOutline(bool on) { engine::Prefs::Get().SetInt(kShotOutline, on ? 1 : 0); }

namespace {
// Indexed by engine::BoundAction, so the order must match that enum. Reordering the names would
// give players' stored keys to other actions.
constexpr const char* kBindingKeys[engine::kBoundActions] = {"key.up",    "key.down",  "key.left", "key.right",
                                                             "key.rocket", "key.pause", "key.back"};
}  // namespace

engine::KeyBindings StoredBindings() {
    using engine::Input;
    const engine::PlayerPrefs& prefs = engine::Prefs::Get();
    const engine::KeyBindings defaults = Input::DefaultBindings();
    engine::KeyBindings keys = defaults;
    // First pass: each action is judged alone, and a bad name costs only that action its stored
    // key, because the set started as a copy of the defaults.
    for (int i = 0; i < engine::kBoundActions; ++i) {
        const char* key = kBindingKeys[i];
        if (!prefs.HasKey(key)) continue;
        const std::string name = prefs.GetString(key);
        const std::optional<int> sc = Input::ScancodeFromName(name);
        if (sc && !Input::IsFixedKey(*sc)) {
            keys[static_cast<size_t>(i)] = *sc;
            continue;
        }
        spdlog::warn("settings: stored {} is \"{}\", not a key that can be bound; using {}", key, name,
                     Input::ScancodeName(defaults[static_cast<size_t>(i)]));
    }
    // Second pass, run once the set is complete. Checking during the first pass would reject a
    // plain swap: with up and down exchanged, the new up key would still clash with down's
    // default. One real clash discards the whole set, including a clash between a stored key and
    // another action's default.
    for (int i = 0; i < engine::kBoundActions; ++i)
        if (Input::CheckBinding(keys, static_cast<engine::BoundAction>(i), keys[static_cast<size_t>(i)])) {
            spdlog::warn("settings: stored {} is {}, which another action has too; using the default keys",
                         kBindingKeys[i], Input::ScancodeName(keys[static_cast<size_t>(i)]));
            return defaults;
        }
    return keys;
}

// The set is not checked for shared keys here, so callers pass one without clashes; StoredBindings
// would answer a clashing set with the defaults.
bool StoreBindings(const engine::KeyBindings& keys) {
    engine::PlayerPrefs& prefs = engine::Prefs::Get();
    engine::PrefsTransaction change(prefs);
    for (int i = 0; i < engine::kBoundActions; ++i)
        prefs.SetString(kBindingKeys[i], engine::Input::ScancodeName(keys[static_cast<size_t>(i)]));
    if (!change.Commit()) {
        spdlog::warn("settings: the keys could not be stored: {}", prefs.SaveError());
        return false;
    }
    // Reached only after the commit, so a failed save leaves the keys in use as they were and the
    // game does not run on bindings that would be gone at the next start.
    engine::Input::SetBindings(keys);
    return true;
}

void ApplyBindings() { engine::Input::SetBindings(StoredBindings()); }

}  // namespace game::comfort

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/Slider.h"
#include "shell/SoundManager.h"

namespace game {

// The texts of the comfort settings, in one place (each a pattern for the catalogue).
namespace {
constexpr const char* kShakeAndFlash = N_("SHAKE & FLASH: {level}");
constexpr const char* kShotOutlineName = N_("OUTLINED SHOTS: {state}");
constexpr const char* kOn = N_("ON");
constexpr const char* kOff = N_("OFF");
constexpr const char* kMusicVolumeName = N_("MUSIC VOLUME");
constexpr const char* kSoundVolumeName = N_("SOUND VOLUME");

// The value and advance parameters are plain function pointers, so the lambdas passed in cannot
// capture anything; they go to the store through the comfort functions instead.
engine::Button* ChoiceButton(kit::Parent parent, const char* name, engine::UiRect rect, const char* pattern,
                             const char* placeholder, const char* (*value)(), void (*advance)()) {
    engine::Button* b = kit::Button(parent, {.name = name, .rect = rect, .label = pattern, .sprite = kit::UiSprite("btn_blue")});
    auto* setting = b->gameObject().AddComponent<ChoiceSetting>();
    // Without a "Text" child the caption stays null: presses still advance the setting, but Show
    // has nothing to write to.
    if (engine::Transform* t = b->transform().Find("Text"))
        setting->caption = t->gameObject().GetComponent<engine::Text>();
    setting->pattern = pattern;
    setting->placeholder = placeholder;
    setting->value = value;
    setting->advance = advance;
    b->onClick.AddListener([setting] { setting->Press(); });
    // The fields are filled in after AddComponent, so an OnEnable that runs inside it finds them
    // null and shows nothing. This call replaces the raw pattern with the stored choice.
    setting->Show();
    return b;
}
}  // namespace

void ChoiceSetting::Press() {
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
    // Advance comes before Show, because Show reads the choice back from the store rather than
    // being told it.
    if (advance) advance();
    Show();
}

void ChoiceSetting::Show() {
    if (caption && value) caption->SetText(pattern, {{placeholder, value(), true}});
}

// The placeholder "level" must match the name in braces in kShakeAndFlash, or the choice would not
// be filled in.
engine::Button* EffectsButton(kit::Parent parent, const char* name, engine::UiRect rect) {
    return ChoiceButton(
        parent, name, rect, kShakeAndFlash, "level", [] { return comfort::Label(comfort::Effects()); },
        [] { comfort::SetEffects(comfort::Next(comfort::Effects())); });
}

engine::Button* ShotOutlineButton(kit::Parent parent, const char* name, engine::UiRect rect) {
    return ChoiceButton(
        parent, name, rect, kShotOutlineName, "state", [] { return comfort::ShotOutline() ? kOn : kOff; },
        [] { comfort::SetShotOutline(!comfort::ShotOutline()); });
}

void VolumeSetting::OnEnable() {
    // Another panel may have changed the volume since this one was last open, so the slider is set
    // from the store each time.
    if (slider) slider->SetValue(comfort::VolumeOf(which));
}

kit::Slider* VolumeSlider(kit::Parent parent, const char* name, engine::UiRect rect, comfort::Volume which) {
    using comfort::Volume;
    kit::Slider* s = kit::MakeSlider(
        parent, {.name = name,
                 .rect = rect,
                 .caption = which == Volume::Music ? kMusicVolumeName : kSoundVolumeName,
                 .value = comfort::VolumeOf(which),
                 // Heard at once while it moves; stored when it settles.
                 .onChange =
                     [which](int v) {
                         // Moving the slider touches only the listener. The store keeps the old
                         // volume until onCommit, so the preference is not rewritten for every
                         // step of a drag.
                         const float level = static_cast<float>(v) / 100.f;
                         if (which == Volume::Music)
                             engine::AudioListener::SetMusicVolume(level);
                         else
                             engine::AudioListener::SetEffectsVolume(level);
                     },
                 .onCommit =
                     [which](int v) {
                         comfort::SetVolume(which, v);
                         // A step of the sound volume is heard at its new level.
                         if (which == Volume::Sound)
                             if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
                     }});
    auto* setting = s->gameObject().AddComponent<VolumeSetting>();
    setting->slider = s;
    setting->which = which;
    return s;
}

}  // namespace game
