#include "levels/Enemy6.h"

namespace game {

Enemy6::Enemy6() { Health = 10.f; }

}  // namespace game
