/*
 * Moves a meteor down the field on a repeating timer and takes it out of play once it is shot or
 * reaches the bottom. Init sets the state and starts the timer; Move and OnHit both finish through
 * the DisableEnemy routine, whose flag tells whether an explosion is shown. Direction and speed
 * come from the shared LoadMap::infoMap, so that must describe the current wave before Init runs.
 */
#include "levels/ThienThach.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "levels/EnemyManager.h"
#include "levels/LoadMap.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

// Normalizing keeps the pace equal for the three directions: (3, -6.4) has length about 7.07 and
// becomes roughly (0.42, -0.91). A kind other than 1 or 2 falls to the right.
glm::vec3 ThienThach::Direction(int k) {
    if (k == 1) return {0.f, -1.f, 0.f};
    if (k == 2) return glm::normalize(glm::vec3(-3.f, -6.4f, 0.f));
    return glm::normalize(glm::vec3(3.f, -6.4f, 0.f));
}

void ThienThach::Awake() {
    onDisable_ = EventDispatcher::Subscribe<EventID::Disable>([this] {
        CancelInvoke("Move");
        if (gameObject().activeSelf()) Extensions::HideObject(&transform());
    });
}

void ThienThach::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    if (name == engine::Msg::SetBonus) {
        if (const int* v = std::get_if<int>(&arg)) SetBonus(static_cast<TypeBullet>(*v));
    } else if (name == engine::Msg::OnHit) {
        if (const float* f = std::get_if<float>(&arg))
            OnHit(*f);
        else if (const int* i = std::get_if<int>(&arg))
            OnHit(static_cast<float>(*i));
    }
}

void ThienThach::Init(const InfoEnemy& info) {
    arrow = Direction(LoadMap::infoMap.idThienThach);
    if (goBody) goBody->SetActive(true);
    if (effExplode) effExplode->SetActive(false);
    removing_ = false;
    id = static_cast<int>(info.Type);
    speed = LoadMap::infoMap.Speed;
    HP = static_cast<float>(info.Health);
    // Drops a timer left from earlier use, so that a reused meteor is not stepped by two of them.
    CancelInvoke("Move");
    InvokeRepeating("Move", 0.f, kStep, [this] { Move(); });
}

void ThienThach::Move() {
    if (GamePlayManager::state != StateGame::PLAY) return;
    // At speed 1 a step covers 0.1 units, and 50 steps a second make 5 units a second.
    transform().Translate(arrow * (kStepLength * speed));
    if (transform().position().y <= kBottomY) StartRoutine(DisableEnemy(false));
}

void ThienThach::OnHit(float damage) {
    // Zero marks a destroyed rock. The exact comparison works because a killing hit stores 0 below
    // instead of leaving a negative value.
    if (HP == 0.f) return;
    // The rocket's blast (7) breaks any rock.
    HP -= damage == 7.f ? 100.f : damage;
    if (HP > 0.f) return;
    HP = 0.f;
    if (auto* gm = GamePlayManager::Instance()) gm->SetScore(id + 3);
    if (auto* sound = SoundManager::Instance()) sound->PlaySoundEnemy(1);
    StartRoutine(DisableEnemy(true));
    if (EnemyManager* em = EnemyManager::Instance())
        if (Item* bonus = em->InstanceItem({TypeItem::BonusBullet})) bonus->Init(transform().position(), idBonus);
}

engine::Routine ThienThach::DisableEnemy(bool isVaCham) {
    removing_ = true;
    CancelInvoke("Move");
    if (goBody) goBody->SetActive(false);
    if (effExplode) {
        effExplode->SetActive(isVaCham);
        if (isVaCham)
            if (auto* ps = effExplode->GetComponent<engine::ParticleSystem>()) ps->Play();
    }
    // The object stays active for these 2 seconds with its body hidden, which gives the explosion
    // time to play before the object is switched off.
    co_await engine::WaitForSeconds{kRemovalSeconds};
    if (goBody) goBody->transform().SetLocalPosition({0.f, 0.f, 0.f});
    if (effExplode) effExplode->SetActive(false);
    removing_ = false;
    gameObject().SetActive(false);
}

}  // namespace game
