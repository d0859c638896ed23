/*
 * Shows a timed message panel, built in code on the scene's canvas the first time and reused
 * afterwards. Show finds or builds the panel, sets its text and starts HideLater, which
 * deactivates the panel but does not destroy it.
 */
#include "levels/LevelNotice.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
const std::string kEmpty;
}

std::string LevelNotice::message() const { return txtMessage ? txtMessage->GetText() : kEmpty; }

void LevelNotice::Show(engine::Scene& scene, const std::string& message, engine::Catalogue::Args args) {
    engine::GameObject* canvas = scene.Find("Canvas");
    if (!canvas) {
        spdlog::warn("{}", engine::Catalogue::Format(message, args));
        return;
    }
    engine::GameObject* go = scene.Find("Canvas/LevelNotice");
    LevelNotice* notice = go ? go->GetComponent<LevelNotice>() : nullptr;
    // Also true when an object of that name exists without the component; a complete new panel is
    // then built.
    if (!notice) {
        go = scene.CreateObject("LevelNotice", &canvas->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Centred band across the screen, 640 x 220 px.
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 220.f});
        auto* bg = go->AddComponent<engine::Image>();
        bg->sprite = engine::Resources::LoadSprite("Sprites/ui/panel");
        bg->type = engine::Image::Type::Sliced;
        engine::GameObject* label = scene.CreateObject("txtMessage", &go->transform());
        auto* lrt = label->AddComponent<engine::RectTransform>();
        // Stretched to the panel with a margin: 640 x 220 less 60 and 40 leaves 580 x 220 - 40 =
        // 180 px for the text.
        lrt->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-60.f, -40.f});
        auto* txt = label->AddComponent<engine::Text>();
        txt->fontSize = 30;
        txt->wrap = true;
        txt->bestFit = true;
        txt->color = {1.f, 0.9f, 0.75f, 1.f};
        notice = go->AddComponent<LevelNotice>();
        notice->txtMessage = txt;
    }
    go->transform().SetAsLastSibling();
    go->SetActive(true);
    notice->txtMessage->SetText(message, std::move(args));
    // Without this, the timer of an earlier message would cut the new one short: shown at 0 s and
    // again at 3 s, the panel must stay until 7 s, not 4 s.
    notice->StopRoutine(notice->hide_);
    notice->hide_ = notice->StartRoutine(notice->HideLater());
}

engine::Routine LevelNotice::HideLater() {
    co_await engine::WaitForSecondsRealtime{kShowSeconds};
    gameObject().SetActive(false);
}

}  // namespace game
