/*
 * Drives the settings panel by pushing stored state into widgets whenever the panel is enabled and
 * passing presses on to GameManager or the games service. The sound and music presses hand the
 * button's own image to GameManager, while the online switch changes the service and then reads
 * its state back for the caption. Nothing is cached here, so the panel follows those two owners.
 */
#include "menus/PanelSetting.h"

#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/IGamesService.h"
#include "platform/Platform.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

namespace game {

namespace {
// Gives null for a null button as well as for one without an Image.
engine::Image* ImageOf(engine::Button* btn) { return btn ? btn->gameObject().GetComponent<engine::Image>() : nullptr; }
}  // namespace

void PanelSetting::OnEnable() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Index 1 holds the sprite for on and index 0 the one for off; music uses the same order.
    if (checkSound) checkSound->SetSprite(gm->checksSound[gm->sound ? 1 : 0]);
    if (checkMusic) checkMusic->SetSprite(gm->checksMusic[gm->music ? 1 : 0]);
    ShowOnline();
}

void PanelSetting::ClickOnline() {
    platform::IGamesService& games = platform::Platform::games();
    // With no server there is nothing to flip, so None stays None; otherwise Off passes true and
    // On passes false.
    if (games.online() != platform::IGamesService::Online::None)
        games.SetOnline(games.online() == platform::IGamesService::Online::Off);
    ShowOnline();
}

void PanelSetting::ShowOnline() {
    using Online = platform::IGamesService::Online;
    const Online state = platform::Platform::games().online();
    if (btnOnline) btnOnline->SetInteractable(state != Online::None);
    if (!txtOnline) return;
    txtOnline->SetText(state == Online::None ? N_("ONLINE SCORES: NO SERVER")
                       : state == Online::On ? N_("ONLINE SCORES: ON")
                                             : N_("ONLINE SCORES: OFF"));
}

void PanelSetting::ClickSound(engine::Button* btn) {
    if (GameManager* gm = GameManager::Instance()) gm->ChangeSound(ImageOf(btn));
}

void PanelSetting::ClickMusic(engine::Button* btn) {
    if (GameManager* gm = GameManager::Instance()) gm->ChangeMusic(ImageOf(btn));
}

// The button may be null: the back key closes the panel through ClickExit(nullptr).
void PanelSetting::ClickExit(engine::Button* btn) {
    Extensions::Click(btn, [this] { Extensions::Hide(this); });
}

}  // namespace game
