/*
 * Keeps the two toggle images in step with GameManager's sound and music flags. Opening the panel
 * picks the sprites from the flags, while a press hands the button's own image to GameManager,
 * which changes the setting.
 */
#include "menus/PanelSetting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

namespace game {

namespace {
// A null button gives a null image, which ChangeSound or ChangeMusic then receives as is.
engine::Image* ImageOf(engine::Button* btn) { return btn ? btn->gameObject().GetComponent<engine::Image>() : nullptr; }
}  // namespace

void PanelSetting::OnEnable() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (checkSound) checkSound->SetSprite(gm->checksSound[gm->sound ? 1 : 0]);
    if (checkMusic) checkMusic->SetSprite(gm->checksMusic[gm->music ? 1 : 0]);
}

void PanelSetting::ClickSound(engine::Button* btn) {
    if (GameManager* gm = GameManager::Instance()) gm->ChangeSound(ImageOf(btn));
}

void PanelSetting::ClickMusic(engine::Button* btn) {
    if (GameManager* gm = GameManager::Instance()) gm->ChangeMusic(ImageOf(btn));
}

void PanelSetting::ClickExit(engine::Button* btn) {
    Extensions::Click(btn, [this] { Extensions::Hide(this); });
}

}  // namespace game
