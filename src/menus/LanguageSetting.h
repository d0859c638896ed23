#pragma once

#include "engine/core/Behaviour.h"
#include "kit/Widgets.h"

namespace engine {
class Text;
}

namespace game {

// The settings panel's language button ("LANGUAGE: Deutsch"): a press moves on to the next
// language, stores the choice and puts it in use at once, so every label changes with it. Each
// language is named in its own words, so a player who cannot read the current one finds theirs.
class LanguageSetting : public engine::Behaviour {
public:
    engine::Text* caption = nullptr;
    void OnEnable() override { Show(); }
    void Press();
    void Show();
};
engine::Button* LanguageButton(kit::Parent parent, const char* name, engine::UiRect rect);

}  // namespace game
