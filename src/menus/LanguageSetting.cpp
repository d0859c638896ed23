/*
 * Drives the button that steps through the available languages. A press finds the current language
 * in the list, switches to the one after it, stores that choice and redraws the caption from the
 * language then in use.
 */
#include "menus/LanguageSetting.h"

#include <spdlog/spdlog.h>

#include <string>

#include "engine/app/Languages.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/SoundManager.h"

namespace game {

void LanguageSetting::Press() {
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
    const auto all = engine::Languages::Available();
    size_t i = 0;
    while (i < all.size() && all[i].code != engine::Catalogue::language()) ++i;
    // The remainder wraps the list: with three languages, index 2 leads to (2 + 1) % 3 = 0, the
    // first again.
    const std::string next(all[(i + 1) % all.size()].code);
    std::string err;
    if (!engine::Languages::Use(next, &err)) spdlog::warn("language: {}; the texts stay English", err);
    // What is stored is what the player chose, even when its catalogue is missing today.
    engine::Languages::Store(next);
    Show();
}

void LanguageSetting::Show() {
    // The caption stays null if LanguageButton finds no child named "Text".
    if (!caption) return;
    const engine::Languages::Info* l = engine::Languages::Find(engine::Catalogue::language());
    caption->SetText(N_("LANGUAGE: {name}"), {{"name", std::string(l ? l->name : "English")}});
}

engine::Button* LanguageButton(kit::Parent parent, const char* name, engine::UiRect rect) {
    engine::Button* b = kit::Button(parent, {.name = name, .rect = rect, .label = N_("LANGUAGE"), .sprite = kit::UiSprite("btn_blue")});
    auto* setting = b->gameObject().AddComponent<LanguageSetting>();
    if (engine::Transform* t = b->transform().Find("Text")) setting->caption = t->gameObject().GetComponent<engine::Text>();
    b->onClick.AddListener([setting] { setting->Press(); });
    // Replaces the plain label at once, so the button names its language from the start.
    setting->Show();
    return b;
}

}  // namespace game
