/*
 * Answers a click on a button that is not interactable by swinging a box sideways and flashing a
 * label red, with both effects ending at the values they started from.
 */
#include "menus/CoinRefusal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void CoinRefusal::OnPointerClick(const engine::PointerEvent&) {
    auto* btn = gameObject().GetComponent<engine::Button>();
    if (btn && !btn->IsInteractable()) Shake(target, label);
}

void CoinRefusal::Shake(engine::Transform* box, engine::Text* label) {
    if (box) {
        // Finishing a running shake first puts the box back where it belongs.
        engine::Tweens::Kill(box, true);
        // Each leg goes to an absolute x measured from this rest position. From x = 2 the box
        // visits 2.14, 1.86, 2.084, 1.916 and 2.042, then ends at exactly 2.
        const float x = box->localPosition().x;
        constexpr float kAmp = 0.14f;  // world units (14 px)
        engine::Tween& seq = engine::Tweens::Sequence().SetUpdate(true).SetTarget(box);
        const float legs[] = {kAmp, -kAmp, kAmp * 0.6f, -kAmp * 0.6f, kAmp * 0.3f, 0.f};
        for (float dx : legs)
            seq.Append(engine::Tweens::LocalMoveX(*box, x + dx, 0.05f).SetEase(engine::Ease::Linear).SetUpdate(true));
    }
    if (label) {
        // An earlier flash is completed before the colour is read; otherwise a quick second
        // refusal would store a half-red colour as the normal one.
        engine::Tweens::Kill(label, true);
        const glm::vec4 normal = label->color;
        label->color = {1.f, 0.32f, 0.3f, normal.a};
        engine::Tweens::To([label] { return label->color; }, [label](const glm::vec4& c) { label->color = c; }, normal,
                           0.6f)
            .SetEase(engine::Ease::InQuad)
            .SetUpdate(true)
            .SetTarget(label);
    }
}

}  // namespace game
