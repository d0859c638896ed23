/*
 * Turns a PatternConfig into bullets: a looping routine fires the configured shots with pauses
 * between them, and each shot takes the object's current position and asks the shared pool for one
 * bullet per angle. The config is read again at every shot, so edits take effect while the routine
 * runs. The spin angle and the shot count live in the controller and carry on across cycles and
 * restarts.
 */
#include "levels/patterns/PatternController.h"

#include "engine/core/GameObject.h"
#include "gameplay/PlayerController.h"
#include "levels/patterns/BossBulletPool.h"

namespace game {

void PatternController::StartShotRoutine() {
    if (fire_) StopRoutine(fire_);
    fire_ = StartRoutine(Fire());
}

void PatternController::StopShotRoutine() {
    if (fire_) StopRoutine(fire_);
    fire_ = {};
}

engine::Routine PatternController::Fire() {
    for (;;) {
        for (int i = 0; i < config.volleys; ++i) {
            FireShot(i);
            // The last shot of a cycle skips this wait: 3 volleys with shotDelay 0.1 and
            // cycleDelay 1 repeat every 1.2 seconds.
            if (i + 1 < config.volleys) co_await engine::WaitForSeconds{config.shotDelay};
        }
        co_await engine::WaitForSeconds{config.cycleDelay};
    }
}

void PatternController::FireShot(int shotIndex) {
    BossBulletPool* pool = BossBulletPool::Instance();
    if (!pool) return;
    ++shots_;
    const glm::vec3 p3 = transform().position();
    const glm::vec2 origin{p3.x, p3.y};
    const PatternConfig& c = config;
    const int n = c.bullets;
    auto fire = [&](float angle) { pool->Spawn(origin, angle, c.speed, c.look, c.acceleration, c.angularSpeed, c.lifetime); };
    auto fan = [&](float centre) {
        // A single bullet takes the centre angle, which also keeps the division by n - 1 below
        // away from zero.
        if (n == 1) {
            fire(centre);
            return;
        }
        // Both edges of the fan get a bullet: 5 bullets over 40 degrees around 180 go to 160, 170,
        // 180, 190 and 200.
        const float step = c.spread / static_cast<float>(n - 1);
        for (int k = 0; k < n; ++k) fire(centre - c.spread * 0.5f + step * static_cast<float>(k));
    };
    switch (c.kind) {
        case PatternKind::AimedBurst: {
            float aim = 180.f;
            if (auto* ship = PlayerController::Instance(); ship && !PlayerController::isDie) {
                const glm::vec3 s = ship->transform().position();
                aim = AngleTowards(origin, {s.x, s.y});
            }
            fan(aim);
            break;
        }
        case PatternKind::Fan: fan(c.centerAngle); break;
        case PatternKind::Spiral:
        case PatternKind::Ring: {
            const float step = 360.f / static_cast<float>(n);
            for (int k = 0; k < n; ++k) fire(c.centerAngle + spinOffset_ + step * static_cast<float>(k));
            spinOffset_ += c.spin;
            if (spinOffset_ >= 360.f) spinOffset_ -= 360.f;
            break;
        }
    }
    (void)shotIndex;
}

}  // namespace game
