/*
 * Fires the pet's shots from a routine that lives from OnEnable to OnDisable. Fire takes the first
 * inactive shot in lsBulletPet and instantiates another when there is none, so the list grows to
 * the largest number in flight at once.
 */
#include "gameplay/Pet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "gameplay/BulletPet.h"

namespace game {

void Pet::OnEnable() {
    StopAllRoutines();
    StartRoutine(FireRoutine());
}

void Pet::OnDisable() { StopAllRoutines(); }

engine::Routine Pet::FireRoutine() {
    while (gameObject().activeInHierarchy()) {
        // The wait comes first, so the first shot leaves 0.12 s after enabling.
        co_await engine::WaitForSeconds{kInterval};
        Fire();
    }
}

void Pet::Fire() {
    BulletPet* shot = nullptr;
    for (BulletPet* b : lsBulletPet)
        if (b && !b->gameObject().activeSelf()) {
            shot = b;
            break;
        }
    if (!shot) {
        engine::Transform* parent = trnBulletPet ? trnBulletPet : transform().parent();
        engine::GameObject* go = bulletPet ? gameObject().scene().Instantiate(bulletPet, parent) : nullptr;
        shot = go ? go->GetComponent<BulletPet>() : nullptr;
        if (!shot) return;
        lsBulletPet.push_back(shot);
    }
    shot->Init(transform().position());
}

}  // namespace game
