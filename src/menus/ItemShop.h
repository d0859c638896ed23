#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/TweenHandle.h"
#include "common/GameTypes.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One booster on the pre-level panel: its kind, its price per unit, the stored count and a glow
// that spins while it is selected. A press selects it on the panel.
class ItemShop : public engine::Behaviour {
public:
    engine::Text* txtCount = nullptr;
    engine::Text* txtCoin = nullptr;
    engine::Image* imgEff = nullptr;
    TypeBonus type = TypeBonus::Rocket;
    int price = 0;
    engine::TweenHandle eff;

    void Awake() override;
    void OnDestroy() override;

    void SetPause();
    void SetPlay();
    // txtCount = "x" + the stored count.
    void ShowCount();
};

}  // namespace game
