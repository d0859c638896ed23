#include "levels/Enemy9.h"

namespace game {

Enemy9::Enemy9() { Health = 10.f; }

}  // namespace game
