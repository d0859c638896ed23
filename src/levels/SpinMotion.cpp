/*
 * Scales a z rotation by frame time, keeping speed independent of frame rate.
 */
#include "levels/SpinMotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void SpinMotion::Update() { transform().Rotate({0.f, 0.f, degreesPerSecond * engine::Time::deltaTime}); }

}  // namespace game
