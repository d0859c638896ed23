#include "levels/Enemy15.h"

namespace game {

Enemy15::Enemy15() { Health = 10.f; }

}  // namespace game
