/*
 * Lays dashes along the stored path points, splits them at the target level button and sets the
 * near ones moving. Start builds once; Refresh clears and rebuilds when the target index differs
 * from the one kept in max. Build needs the level buttons and the dash prefab, and sets isDone
 * only when it has finished, so an early exit leaves the next Refresh free to try again.
 */
#include "menus/Lines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "menus/SelectLevelManager.h"

namespace game {

int Lines::TargetIndex() const {
    const int count = selectLevel ? static_cast<int>(selectLevel->btnLevels.size()) : 0;
    // The inner max keeps the upper bound at 0 for an empty list, since clamp needs low <= high.
    // With 20 buttons, a stored 25 gives 19.
    return std::clamp(SelectLevelManager::StoredMax(), 0, std::max(0, count - 1));
}

void Lines::Start() {
    if (!isDone) Build();
}

void Lines::Refresh() {
    if (isDone && TargetIndex() == max) return;
    Clear();
    Build();
}

void Lines::Clear() {
    linesDisable.clear();
    for (int i = transform().childCount() - 1; i >= 0; --i) engine::Destroy(&transform().GetChild(i)->gameObject());
    linesActive.clear();
    isDone = false;
}

void Lines::Build() {
    if (!selectLevel || selectLevel->btnLevels.empty() || !go) return;
    if (scroll) scroll->SetEnabled(false);
    max = TargetIndex();
    engine::Transform& targetTransform = selectLevel->btnLevels[static_cast<size_t>(max)]->transform();
    const glm::vec3 target = targetTransform.position();
    bool reached = false;
    const int count = static_cast<int>(pathData.size());
    std::vector<engine::GameObject*> all;
    for (int i = 0; i < count - 1; i += kStride) {
        engine::GameObject* dash = gameObject().scene().Instantiate(go, &transform());
        if (!dash) break;
        dash->SetName("line " + std::to_string(i));
        engine::Transform& t = dash->transform();
        t.SetLocalPosition(pathData[static_cast<size_t>(i)]);
        t.SetLocalScale(glm::vec3(1.f));
        const glm::vec3 d = pathData[static_cast<size_t>(i) + 1] - pathData[static_cast<size_t>(i)];
        // The dash art points up, hence the 90 degrees off: a step to the right gives 0 - 90 =
        // -90.
        t.SetLocalEulerAngles({0.f, 0.f, std::atan2(d.y, d.x) * 57.29578f - 90.f});
        if (!reached) {
            linesActive.push_back(dash);
            const glm::vec3 p = t.position();
            if (std::hypot(p.x - target.x, p.y - target.y) < kReach) reached = true;
        } else {
            linesDisable.push_back(dash);
        }
        if (auto* img = dash->GetComponent<engine::Image>()) {
            img->SetSprite(spriteLines[reached ? 1 : 0]);
            if (reached) img->color.a = 0.55f;
        }
    }
    // Each dash slides to its neighbour's place and jumps back, which reads as one endless march.
    // The last one has no neighbour and stays still.
    for (size_t k = 0; k + 1 < linesActive.size(); ++k) {
        engine::Transform& t = linesActive[k]->transform();
        engine::Tweens::LocalMove(t, linesActive[k + 1]->transform().localPosition(), kMarch)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    if (scroll) scroll->SetEnabled(true);
    linesActive.clear();
    isDone = true;
}

}  // namespace game
