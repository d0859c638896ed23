#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

// On a buy button: a press while the button is greyed out (too few coins) shakes the coin
// counter, so the refusal is seen. Shake() is also used by refusals that happen after a press.
class CoinRefusal : public engine::Behaviour {
public:
    engine::Transform* target = nullptr;  // the coin counter's box
    engine::Text* label = nullptr;        // flashed red

    void OnPointerClick(const engine::PointerEvent& e) override;

    static void Shake(engine::Transform* box, engine::Text* label);
};

}  // namespace game
