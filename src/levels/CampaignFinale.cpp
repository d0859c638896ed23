/*
 * Builds the end-of-campaign screens in code and shows them on demand. OnVictory looks for its
 * banner by name under the victory panel, builds it if missing, then restarts the pop-in and the
 * fanfare. ShowCredits keeps its screen in the static credits_, so later calls just raise and
 * reactivate it, and HideCredits switches it off without destroying it.
 */
#include "levels/CampaignFinale.h"

#include <array>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Catalogue.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "gameplay/GameplayLinks.h"
#include "kit/Widgets.h"

namespace game {

using engine::UiBuilder;
using engine::UiRect;

engine::GameObject* CampaignFinale::credits_ = nullptr;

namespace {

// Climbs the parents to the topmost transform; a null start gives null, which ShowCredits checks
// for.
engine::Transform* CanvasRoot(engine::Transform* t) {
    while (t && t->parent()) t = t->parent();
    return t;
}

void PlayFanfare(engine::GameObject& on) {
    // The source lives on the banner and is reused, so the clip is loaded just once for each
    // banner.
    auto* src = on.GetComponent<engine::AudioSource>();
    if (!src) {
        src = on.AddComponent<engine::AudioSource>();
        src->SetClip(engine::AudioClip::FromAssets(CampaignFinale::kSound));
    }
    // Read again at each play, so a sound setting changed since the last fanfare counts.
    src->SetMute(!links::SoundOn());
    src->Play();
}

}  // namespace

// With 30 maps, level 30 passes and level 29 does not; a level number above the count passes too.
bool CampaignFinale::IsFinale() { return !links::IsEndless() && links::Level() >= links::MapCount(); }

void CampaignFinale::OnVictory(engine::Component& victoryPanel) {
    engine::Transform& root = victoryPanel.transform();
    engine::Transform* banner = root.Find(kBannerName);
    if (!IsFinale()) {
        // The same panel can serve several victories, so a banner built by an earlier finale must
        // be hidden here.
        if (banner) banner->gameObject().SetActive(false);
        return;
    }
    if (!banner) {
        engine::Image* plate = UiBuilder::MakePanel(&root, kBannerName, UiRect::Top(138.f, 660.f, 200.f), nullptr);
        // The banner is decoration, so neither the plate nor the glow takes part in pointer hits
        // that are meant for the panel's controls.
        plate->raycastTarget = false;
        engine::Image* glow =
            UiBuilder::MakeImage(plate, "Glow", UiRect::Centered(720.f, 260.f), kit::UiSprite("title_glow"));
        glow->raycastTarget = false;
        for (int i = 0; i < 5; ++i) {
            // For the five stars the last value runs -200, -100, 0, 100, 200 and the first
            // alternates 14 and 26, which makes a centred, staggered row.
            kit::Icon(plate, {.name = "Star" + std::to_string(i + 1),
                              .rect = UiRect::Top(14.f + (i % 2) * 12.f, 48.f, 48.f, -200.f + 100.f * i),
                              .sprite = kit::UiSprite("icon_star")});
        }
        kit::Text(plate, {.name = "txtFinale",
                          .rect = UiRect::Top(70.f, 620.f, 70.f),
                          .text = N_("CAMPAIGN COMPLETE!"),
                          .size = 54,
                          .colour = kit::colour::kTitle,
                          .look = kit::look::kTitle});
        kit::Text(plate, {.name = "txtFinaleSub",
                          .rect = UiRect::Top(140.f, 620.f, 44.f),
                          .text = N_("All {count} sectors freed from the Vexar flock"),
                          .size = 28,
                          .look = kit::look::kBare,
                          .args = {{"count", std::to_string(links::MapCount())}}});
        banner = &plate->transform();
    }
    banner->SetAsLastSibling();
    banner->gameObject().SetActive(true);
    // The scale goes back to 0.6 each time; a banner already at full size would have nothing to
    // animate.
    banner->SetLocalScale({0.6f, 0.6f, 1.f});
    engine::Tweens::Scale(*banner, {1.f, 1.f, 1.f}, 0.5f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    PlayFanfare(banner->gameObject());
}

void CampaignFinale::ShowCredits(engine::Component& victoryPanel) {
    engine::Transform* canvas = CanvasRoot(&victoryPanel.transform());
    if (!canvas) return;
    if (!credits_) {
        engine::Image* dim = UiBuilder::MakeOverlay(canvas, kCreditsName, {0.02f, 0.01f, 0.1f, 0.94f});
        engine::GameObject* root = &dim->gameObject();
        root->AddComponent<engine::Modal>();
        engine::Image* card = UiBuilder::MakePanel(dim, "card", UiRect::Centered(620.f, 900.f));
        kit::Text(card, {.name = "txtThanks",
                         .rect = UiRect::Top(40.f, 560.f, 80.f),
                         .text = N_("THANK YOU, PILOT!"),
                         .size = 52,
                         .colour = kit::colour::kTitle,
                         .look = kit::look::kTitle});
        kit::Icon(
            card,
            {.name = "imgTrophy", .rect = UiRect::Top(130.f, 150.f, 150.f), .sprite = kit::UiSprite("icon_trophy")});
        const std::array<const char*, 8> lines{
            N_("The seven war birds are grounded"),
            N_("and the Vexar flock has left the sky."),
            "",
            N_("VEXAR RAID"),
            N_("Design, code, art and sound"),
            N_("made for this game by its team"),
            "",
            N_("Every level stays open: beat your best score!")};
        // Row i starts at 310 + 52 * i, so the first is at 310 and the eighth at 674. The larger
        // size is chosen by index 3, so a line inserted above that one moves the size to the wrong
        // text.
        for (size_t i = 0; i < lines.size(); ++i)
            kit::Text(card, {.name = "txtLine" + std::to_string(i + 1),
                             .rect = UiRect::Top(310.f + 52.f * static_cast<float>(i), 580.f, 46.f),
                             .text = lines[i],
                             .size = i == 3 ? 40 : 28,
                             .look = kit::look::kBare});
        engine::Button* close = kit::Button(card, {.name = "btnFinaleClose",
                                                   .rect = UiRect::Bottom(40.f, 420.f, 104.f),
                                                   .label = N_("LEVEL MAP"),
                                                   .sprite = kit::UiSprite("btn_orange")});
        // The listener captures nothing and goes through the static method, so it holds no pointer
        // to the panel or the card.
        close->onClick.AddListener([] { CampaignFinale::HideCredits(); });
        credits_ = root;
    }
    // Raised on every call, since siblings added to the canvas after the first one would otherwise
    // lie in front.
    credits_->transform().SetAsLastSibling();
    credits_->SetActive(true);
}

void CampaignFinale::HideCredits() {
    // Before the first ShowCredits the pointer is null and this does nothing.
    if (credits_) credits_->SetActive(false);
}

}  // namespace game
