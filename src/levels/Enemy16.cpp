#include "levels/Enemy16.h"

namespace game {

Enemy16::Enemy16() { Health = 10.f; }

}  // namespace game
