#include "levels/Enemy3.h"

namespace game {

Enemy3::Enemy3() { Health = 10.f; }

}  // namespace game
