#include "levels/Enemy5.h"

namespace game {

Enemy5::Enemy5() { Health = 10.f; }

}  // namespace game
