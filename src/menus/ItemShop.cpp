/*
 * Wires a booster tile to the shop panel and drives its glow. A press goes through
 * Extensions::Click to PanelShop::SetSelect, and the panel answers with SetPlay on the chosen tile
 * and SetPause on the one it leaves. Awake builds the endless spin once and leaves it paused, so
 * those two only resume or halt it.
 */
#include "menus/ItemShop.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/PanelShop.h"
#include "shell/Extensions.h"

namespace game {

void ItemShop::Awake() {
    if (auto* btn = gameObject().GetComponent<engine::Button>()) {
        // The press callback may outlive this tile, so it holds a Ref and checks it.
        engine::Ref<ItemShop> self(this);
        btn->onClick.AddListener([btn, self] {
            Extensions::Click(btn, [self] {
                if (self && PanelShop::Instance()) PanelShop::Instance()->SetSelect(self.get());
            });
        });
    }
    if (txtCoin) txtCoin->SetText(std::to_string(price));
    ShowCount();
    if (imgEff) {
        engine::Transform& t = imgEff->transform();
        // Each loop adds 180 degrees to the last, so a full turn takes two seconds.
        eff = engine::Tweens::LocalRotate(t, {0.f, 0.f, 180.f}, 1.f, engine::RotateMode::FastBeyond360)
                  .SetEase(engine::Ease::Linear)
                  .SetLoops(-1, engine::LoopType::Incremental)
                  .SetTarget(&t)
                  .Pause();
        imgEff->SetEnabled(false);
    }
}

void ItemShop::OnDestroy() { eff.Kill(); }

void ItemShop::SetPause() {
    eff.Pause();
    if (imgEff) {
        imgEff->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        imgEff->SetEnabled(false);
    }
}

void ItemShop::SetPlay() {
    if (imgEff) imgEff->SetEnabled(true);
    eff.Play();
}

void ItemShop::ShowCount() {
    if (txtCount) txtCount->SetText("x" + std::to_string(PanelShop::StoredCount(type)));
}

}  // namespace game
