#include "levels/Enemy2.h"

namespace game {

Enemy2::Enemy2() { Health = 10.f; }

}  // namespace game
