/*
 * Swaps an enemy's sprite as health falls, then hands over to StartDeath at zero.
 */
#include "levels/ThanhChan.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/EnemyManager.h"
#include "shell/SoundManager.h"

namespace game {

void ThanhChan::OnEnable() {
    Enemy::OnEnable();
    if (spriteRender && !sprites.empty()) spriteRender->sprite = sprites[0];
}

void ThanhChan::OnHit(float damage) {
    if (isDie || EnemyManager::LoadingShown() || !EnemyManager::isEnableOnHit(transform().position())) return;
    Health -= damage;
    // Testing MaxHealth first avoids dividing by zero. With 100 health, a hit of 50 gives 0.5 and
    // already shows the second sprite.
    if (spriteRender && sprites.size() > 1 && MaxHealth > 0.f && Health / MaxHealth <= 0.5f)
        spriteRender->sprite = sprites[1];
    SoundManager* sound = SoundManager::Instance();
    if (Health > 0.f) {
        if (sound) sound->PlaySoundEnemy(0);
        return;
    }
    if (sound) sound->PlaySoundEnemy(2);
    isDie = true;
    Health = 0.f;
    StartDeath();
}

}  // namespace game
