/*
 * Reads the object's angles once at the start, then advances y and writes all three back each
 * update, so rotation set elsewhere is overwritten.
 */
#include "shell/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
    angle.y += kDegreesPerSecond * engine::Time::deltaTime;
    transform().SetEulerAngles(angle);
}

}  // namespace game
