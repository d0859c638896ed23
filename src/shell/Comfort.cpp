#include "shell/Comfort.h"

#include "engine/core/Catalogue.h"
#include "engine/prefs/Prefs.h"

namespace game::comfort {

namespace {
constexpr const char* kEffects = "effects";
}

EffectLevel Effects() {
    const int v = engine::Prefs::Get().GetInt(kEffects);
    return v == 1 ? EffectLevel::Reduced : v == 2 ? EffectLevel::Off : EffectLevel::Full;
}

void SetEffects(EffectLevel level) { engine::Prefs::Get().SetInt(kEffects, static_cast<int>(level)); }

EffectLevel Next(EffectLevel level) {
    return level == EffectLevel::Full      ? EffectLevel::Reduced
           : level == EffectLevel::Reduced ? EffectLevel::Off
                                           : EffectLevel::Full;
}

const char* Label(EffectLevel level) {
    return level == EffectLevel::Full ? N_("FULL") : level == EffectLevel::Reduced ? N_("REDUCED") : N_("OFF");
}

float Scale(EffectLevel level) {
    return level == EffectLevel::Full ? 1.f : level == EffectLevel::Reduced ? 0.35f : 0.f;
}

}  // namespace game::comfort

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/SoundManager.h"

namespace game {

void EffectsSetting::Press() {
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
    comfort::SetEffects(comfort::Next(comfort::Effects()));
    Show();
}

void EffectsSetting::Show() {
    if (caption) caption->SetText(N_("SHAKE & FLASH: {level}"), {{"level", comfort::Label(comfort::Effects()), true}});
}

engine::Button* EffectsButton(kit::Parent parent, const char* name, engine::UiRect rect) {
    engine::Button* b = kit::Button(
        parent, {.name = name, .rect = rect, .label = N_("SHAKE & FLASH: FULL"), .sprite = kit::UiSprite("btn_blue")});
    auto* setting = b->gameObject().AddComponent<EffectsSetting>();
    if (engine::Transform* t = b->transform().Find("Text"))
        setting->caption = t->gameObject().GetComponent<engine::Text>();
    b->onClick.AddListener([setting] { setting->Press(); });
    setting->Show();
    return b;
}

}  // namespace game
