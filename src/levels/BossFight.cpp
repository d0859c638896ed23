#include "levels/BossFight.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "levels/EnemyManager.h"
#include "levels/LoadMap.h"
#include "levels/patterns/NwayShot.h"
#include "levels/patterns/PatternController.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"

namespace game::bossfight {

Subscription ListenDisable(engine::Behaviour& boss) {
    engine::Behaviour* b = &boss;
    return EventDispatcher::Subscribe<EventID::Disable>([b] {
        if (b->gameObject().activeSelf()) Extensions::HideObject(&b->transform());
    });
}

float DamageOf(const engine::MsgArg& arg) {
    if (const float* f = std::get_if<float>(&arg)) return *f;
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    return 0.f;
}

void FillBar(engine::Transform* bar, float fraction) {
    if (bar) bar->SetLocalScale({std::clamp(fraction, 0.f, 1.f), 1.f, 1.f});
}

void TakeDamage(float& health, float maxHealth, float damage, engine::Transform* bar, bool logBomb) {
    if (logBomb && damage == 15.f) spdlog::info("Bomb explode");
    health = std::max(health - damage, 0.f);
    FillBar(bar, maxHealth > 0.f ? health / maxHealth : 0.f);
}

void SwitchPattern(PatternController*& shotCtrl, const std::vector<engine::GameObject*>& list, int index,
                   float health) {
    if (health == 0.f) return;
    if (shotCtrl) shotCtrl->StopShotRoutine();
    shotCtrl = nullptr;
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(index)])
        shotCtrl = list[static_cast<std::size_t>(index)]->GetComponent<PatternController>();
    if (shotCtrl) shotCtrl->StartShotRoutine();
}

void SwitchNway(NwayShot*& shotCtrl, const std::vector<NwayShot*>& list, int index, float health) {
    if (health == 0.f) return;
    if (shotCtrl) shotCtrl->StopShot();
    shotCtrl = index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
    if (index == 1 && shotCtrl) {
        static constexpr float kAngles[3] = {160.f, 180.f, 200.f};
        shotCtrl->centerAngle = kAngles[engine::Random::RangeInclusive(0, 2)];
    }
    if (shotCtrl) shotCtrl->Shot();
}

glm::vec3 RandomPoint(float x0, float x1, float y0, float y1) {
    const float x = engine::Random::Range(x0, x1);
    const float y = engine::Random::Range(y0, y1);
    return {x, y, 0.f};
}

namespace {

engine::Routine SetDie(engine::Ref<engine::GameObject> boss, engine::Ref<engine::ParticleSystem> eff) {
    if (eff) {
        eff->gameObject().SetActive(true);
        eff->Play();
    }
    co_await engine::WaitForSeconds{2.f};
    LoadMap::isDone = true;
    if (boss) boss->SetActive(false);
}

}  // namespace

void Die(engine::Behaviour& boss, engine::Collider2D* coll, engine::ParticleSystem* eff, int lootMin, int lootMax,
         std::span<const TypeItem> loot, std::initializer_list<PatternController*> controllers) {
    if (coll) coll->SetEnabled(false);
    if (GamePlay* gp = GamePlay::Instance()) gp->DisableItemEnemy();
    if (GamePlayManager* gm = GamePlayManager::Instance()) gm->ChangeState(StateGame::NEXTLEVEL);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEnemy(1);

    if (EnemyManager* em = EnemyManager::Instance()) {
        const int n = engine::Random::RangeInclusive(lootMin, lootMax);
        const glm::vec3 at = boss.transform().position();
        for (int i = 0; i < n; ++i)
            if (Item* item = em->InstanceItem(loot))
                item->Init(at + RandomPoint(-0.3f, 0.3f, -0.3f, 0.3f), TypeBullet::Bullet1);
    }

    for (PatternController* c : controllers)
        if (c) c->StopAllRoutines();
    // The routine runs on the game manager so that it completes whatever stops the loader.
    engine::Behaviour* runner = &boss;
    if (GameManager::HasInstance()) runner = GameManager::Instance();
    runner->StartRoutine(SetDie(engine::Ref<engine::GameObject>(&boss.gameObject()), engine::Ref<engine::ParticleSystem>(eff)));
}

}  // namespace game::bossfight
