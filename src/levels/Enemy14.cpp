#include "levels/Enemy14.h"

namespace game {

Enemy14::Enemy14() { Health = 10.f; }

}  // namespace game
