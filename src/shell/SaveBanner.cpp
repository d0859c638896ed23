#include "shell/SaveBanner.h"

#include <string>

#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "kit/Widgets.h"

namespace game {

void SaveBanner::Update() {
    const std::string why = engine::Prefs::Get().SaveError();
    if (why.empty()) {
        if (canvas_) canvas_->gameObject().SetActive(false);
        return;
    }
    if (canvas_ && canvas_->gameObject().activeSelf()) return;
    if (!canvas_) {
        engine::Canvas* canvas = engine::UiBuilder::MakeCanvas(gameObject().scene(), kCanvasName, 1000);
        // A strip between the screens' top bars and what lies under them (the booster panel's
        // coins); the bottom holds the ad banner and the buttons that start play.
        engine::Image* panel = engine::UiBuilder::MakePanel(canvas, "Banner", engine::UiRect::Top(130.f, 690.f, 34.f));
        panel->raycastTarget = false;  // the game stays playable under it
        engine::Text* text = kit::Text(panel, {.name = "Text",
                                               .rect = engine::UiRect::Fill(22.f, 3.f, 22.f, 3.f),
                                               .size = 24,
                                               .colour = kit::colour::kWarning,
                                               .look = kit::look::kBare,
                                               .wrap = true});
        canvas_ = canvas;
        text_ = text;
    }
    if (text_) text_->SetText(N_("Progress cannot be saved: {reason}"), {{"reason", why}});
    canvas_->gameObject().SetActive(true);
}

}  // namespace game
