#pragma once
#include "engine/core/Behaviour.h"
#include "levels/patterns/PatternConfig.h"

namespace game {

// The kit's n-way shot: `bulletNum` bullets from the object's position, in lines of `wayNum`
// spread `betweenAngle` degrees apart around `centerAngle`, one line every `nextLineDelay`
// seconds. A firing always runs to its last bullet; while it runs, Shot() fires nothing.
class NwayShot : public engine::Behaviour {
public:
    static constexpr const char* kNotSet = "Cannot shot because BulletNum or BulletSpeed or WayNum is not set.";

    int wayNum = 5;
    float centerAngle = 180.f;
    float betweenAngle = 10.f;
    float nextLineDelay = 0.1f;
    int bulletNum = 10;
    float bulletSpeed = 2.f;
    float autoReleaseTime = 10.f;
    BulletLook look = BulletLook::Orb;

    void Shot();
    // Leaves a firing under way to finish; there is nothing else to stop.
    void StopShot() {}
    bool shooting() const { return shooting_; }
    int bulletsFired() const { return fired_; }

    // The angle of way `index` (0-based) of a line.
    static float WayAngle(int index, int ways, float centre, float between);

    void OnDisable() override { shooting_ = false; }

private:
    engine::Routine Fire();
    bool shooting_ = false;
    int fired_ = 0;
};

}  // namespace game
