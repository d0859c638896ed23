#include "levels/patterns/NwayShot.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "levels/patterns/BossBulletPool.h"

namespace game {

float NwayShot::WayAngle(int index, int ways, float centre, float between) {
    // Centred on `centre`; with an even count the fan straddles it by half a spacing.
    return centre - between * static_cast<float>(ways - 1) * 0.5f + between * static_cast<float>(index);
}

void NwayShot::Shot() {
    if (bulletNum <= 0 || bulletSpeed <= 0.f || wayNum <= 0) {
        spdlog::warn(kNotSet);
        return;
    }
    if (shooting_) return;
    if (!isActiveAndEnabled()) return;
    shooting_ = true;
    StartRoutine(Fire());
}

engine::Routine NwayShot::Fire() {
    // The settings of the moment the firing began hold for all its lines.
    const int total = bulletNum, ways = wayNum;
    const float centre = centerAngle, between = betweenAngle, speed = bulletSpeed, delay = nextLineDelay;
    const float release = autoReleaseTime;
    const BulletLook shotLook = look;
    int done = 0;
    while (done < total) {
        BossBulletPool* pool = BossBulletPool::Instance();
        const glm::vec3 p = transform().position();
        for (int i = 0; i < ways && done < total; ++i, ++done) {
            ++fired_;
            if (pool) pool->Spawn({p.x, p.y}, WayAngle(i, ways, centre, between), speed, shotLook, 0.f, 0.f, release);
        }
        if (done < total) co_await engine::WaitForSeconds{delay};
    }
    shooting_ = false;
}

}  // namespace game
