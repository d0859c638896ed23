#include "menus/TutScreen.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "kit/Widgets.h"
#include "menus/HomeManager.h"
#include "menus/TutManager.h"

namespace game {

using engine::UiBuilder;
using engine::UiRect;

TutManager* BuildTutorial(engine::Scene& scene, engine::Transform* canvas, HomeManager* home) {
    // Its own canvas on the "Tut" layer: above every screen and popup, below the lifted control.
    engine::GameObject* root = scene.CreateObject("Tut", canvas);
    root->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    auto* layer = root->AddComponent<engine::Canvas>();
    layer->overrideSorting = true;
    layer->SetSortingLayerName("Tut");
    layer->sortingOrder = TutManager::kOverlayOrder;
    auto* tut = root->AddComponent<TutManager>();

    // The overlay takes every press that is not on the lifted control.
    engine::Image* bg = UiBuilder::MakeOverlay(root, "objBgTut", tut->color2);
    bg->raycastTarget = true;
    tut->imgBgTut = bg;
    tut->objBgTut = &bg->gameObject();

    // The caption never takes a press: what is under it is the overlay's.
    // Narrower than the home screen's side columns leave, so it can lie between them.
    engine::Image* box = UiBuilder::MakePanel(root, "objBgDes", UiRect::Top(200.f, 500.f, 150.f));
    box->raycastTarget = false;
    auto* group = box->gameObject().AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    engine::Text* des =
        kit::Text(box, {.name = "txtDes", .rect = UiRect::Fill(30.f, 18.f, 30.f, 18.f), .size = 34, .wrap = true});
    tut->objBgDes = &box->gameObject();
    tut->txtDes = des;

    // The arrow: an anchor that goes onto the control, with the bobbing picture under it.
    engine::RectTransform* arrow = UiBuilder::MakeRect(root, "objArrow", UiRect::Centered(0.f, 0.f));
    engine::Image* pic =
        UiBuilder::MakeImage(arrow, "imgArrow", UiRect::Centered(96.f, 96.f), "Sprites/ui/tut_arrow_down");
    pic->raycastTarget = false;
    tut->objArrow = &arrow->gameObject();
    tut->imgArrow = pic;

    // The back key's prompt may open during any step: it draws above the overlay and the lifted
    // control, so it can be answered.
    if (engine::Transform* rate = canvas ? canvas->Find("RateApp") : nullptr) {
        auto* above = rate->gameObject().AddComponent<engine::Canvas>();
        above->overrideSorting = true;
        above->SetSortingLayerName("Tut");
        above->sortingOrder = TutManager::kPromptOrder;
    }

    tut->_Home = home;
    if (home) {
        tut->objSpin = home->objSpin;
        tut->objShop = home->objShop;
        tut->objClassic = home->objClassic;
        if (home->rightFrameTrans)
            if (engine::Transform* daily = home->rightFrameTrans->Find("btnDaily"))
                tut->objDailyReward = &daily->gameObject();
    }
    return tut;
}

void WriteTutState(nlohmann::json& state) {
    TutManager* tut = TutManager::instance();
    if (!tut) return;
    state["tutStep"] = tut->countTut;
    engine::GameObject* target = tut->IsTut() ? tut->lifted() : nullptr;
    if (target && !target->activeInHierarchy()) target = nullptr;
    state["tutTarget"] = target ? nlohmann::json(target->path()) : nlohmann::json(nullptr);
}

}  // namespace game
