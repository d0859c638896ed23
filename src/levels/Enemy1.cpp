#include "levels/Enemy1.h"

namespace game {

Enemy1::Enemy1() { Health = 10.f; }

}  // namespace game
