#pragma once
#include "engine/core/Behaviour.h"
#include "levels/patterns/PatternConfig.h"

namespace game {

// Runs one fire pattern of the kit from its object's position. The fire routine repeats the
// pattern's cycle until it is stopped; StopAllRoutines (from Behaviour) stops everything.
class PatternController : public engine::Behaviour {
public:
    PatternConfig config;

    void StartShotRoutine();
    void StopShotRoutine();
    bool isShooting() const { return static_cast<bool>(fire_) && routineCount() > 0; }
    // Shots fired since the controller was made (tests, diagnostics).
    int shotsFired() const { return shots_; }

    // One shot of the pattern now (the routine calls it; public for tests).
    void FireShot(int shotIndex);

    void OnDisable() override { fire_ = {}; }

private:
    engine::Routine Fire();
    engine::RoutineHandle fire_;
    float spinOffset_ = 0.f;
    int shots_ = 0;
};

}  // namespace game
