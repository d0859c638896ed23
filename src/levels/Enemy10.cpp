#include "levels/Enemy10.h"

namespace game {

Enemy10::Enemy10() { Health = 10.f; }

}  // namespace game
