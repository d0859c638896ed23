/*
 * Runs the world side of the gameplay screen. Markers and the wave caption are set up at once, but
 * their routines wait for the loading state to end before they start counting, so a player sees
 * them for their full time. The sweep of enemy items works in two passes, first collecting and
 * then hiding. The object switches itself off on waking, and the gameplay manager switches it on
 * and off with the HUD.
 */
#include "gameplay/GamePlay.h"

#include "engine/core/Catalogue.h"
#include "shell/SoundManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "shell/Extensions.h"

namespace game {

// The instance is registered before the object goes inactive, so Instance() finds it while the
// world is hidden.
void GamePlay::Awake() {
    s_instance = this;
    gameObject().SetActive(false);
    if (gamePlayManager) gamePlayManager->ChangeState(StateGame::LOADING);
}

void GamePlay::OnDestroy() {
    // Another instance may have registered since; only the current one clears the reference.
    if (s_instance.get() == this) s_instance.reset();
}

bool GamePlay::LoadingShown() const {
    return (loadingManager && loadingManager->activeInHierarchy()) || links::LoadingActive();
}

void GamePlay::SetSafe(const std::vector<glm::vec3>& positions) { SetMarkers(trnsSafe, imgSafe, positions); }
void GamePlay::SetUnSafe(const std::vector<glm::vec3>& positions) { SetMarkers(trnsUnSafe, imgUnSafe, positions); }

// Markers are reused by index and created only when the container runs out. With 2 children and 3
// positions, children 0 and 1 are moved and a third is made from the template. Without a template
// the surplus positions are skipped.
void GamePlay::SetMarkers(engine::Transform* container, const engine::Prefab& templ,
                          const std::vector<glm::vec3>& positions) {
    if (!container) return;
    for (size_t i = 0; i < positions.size(); ++i) {
        engine::SpriteRenderer* image = nullptr;
        if (static_cast<int>(i) < container->childCount()) {
            image = container->GetChild(static_cast<int>(i))->gameObject().GetComponent<engine::SpriteRenderer>();
        } else if (templ) {
            engine::GameObject* go = gameObject().scene().Instantiate(templ, container);
            go->transform().SetLocalScale(glm::vec3(1.f));
            image = go->GetComponent<engine::SpriteRenderer>();
        }
        if (!image) continue;
        image->transform().SetPosition(positions[i]);
        image->SetEnabled(true);
        StartRoutine(TimeShowSafe(image));
    }
}

// Blinks for 10 steps of 0.3 s, 3 s in all, visible on the even steps. The marker is tested again
// after each wait because it can be gone by then.
engine::Routine GamePlay::TimeShowSafe(engine::Ref<engine::SpriteRenderer> image) {
    co_await engine::WaitUntil{[this] { return !LoadingShown(); }};
    for (int i = 0; i < kBlinkSteps; ++i) {
        if (!image) co_return;
        image->SetEnabled(i % 2 == 0);
        co_await engine::WaitForSeconds{kBlinkStep};
    }
    // Step 9 has already hidden it; this line matters if kBlinkSteps becomes odd, when the last
    // step would leave it visible.
    if (image) image->SetEnabled(false);
}

// The caption argument is ignored. In endless play the text is disabled, yet the sound still
// plays.
void GamePlay::SetInfoWave(const std::string&, int wave) {
    if (!txtInfo) return;
    txtInfo->SetEnabled(!links::IsEndless());
    txtInfo->SetText(N_("WAVE {wave}/{count}:"),
                     {{"wave", std::to_string(wave)}, {"count", std::to_string(links::CountWave())}});
    if (auto* sm = SoundManager::Instance()) sm->PlaySoundWave();
    // A caption set 2 s after the previous one would otherwise be wiped 1 s later by the old
    // routine.
    if (infoRoutine_) StopRoutine(infoRoutine_);
    infoRoutine_ = StartRoutine(ShowInfo());
}

engine::Routine GamePlay::ShowInfo() {
    co_await engine::WaitUntil{[this] { return !LoadingShown(); }};
    co_await engine::WaitForSeconds{kCaptionSeconds};
    if (txtInfo) txtInfo->SetText("");
}

// Walks the active hierarchy with an explicit stack. An object that is an item is collected and
// not searched further; inactive branches are skipped whole.
void GamePlay::DisableItemEnemy() {
    std::vector<engine::GameObject*> items;
    if (engine::Transform* root = links::EnemyManagerRoot()) {
        std::vector<engine::Transform*> stack{root};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            for (engine::Transform* c : t->children()) {
                if (!c->gameObject().activeInHierarchy()) continue;
                if (links::ItemType(c->gameObject()) >= 0)
                    items.push_back(&c->gameObject());
                else
                    stack.push_back(c);
            }
        }
    }
    if (links::IsWaveBoss()) {
        if (engine::Transform* pool = links::BossBulletPool()) {
            // Iterates over a copy, so the loop does not depend on the pool's child list staying
            // unchanged during deactivation.
            const std::vector<engine::Transform*> shots(pool->children().begin(), pool->children().end());
            for (engine::Transform* s : shots) s->gameObject().SetActive(false);
        }
    }
    // Hiding waits until the walk is over, so it cannot disturb the child lists being read.
    for (engine::GameObject* go : items) {
        switch (static_cast<TypeItem>(links::ItemType(*go))) {
            case TypeItem::BonusBullet:
            case TypeItem::DuiGa:
            case TypeItem::Gold:
            case TypeItem::Silver:
            case TypeItem::ThitGa1:
            case TypeItem::ThitGa2:
                break;  // rewards stay collectable
            default:
                Extensions::HideObject(&go->transform());
                break;
        }
    }
}

}  // namespace game
