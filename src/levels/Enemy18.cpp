#include "levels/Enemy18.h"

namespace game {

Enemy18::Enemy18() { Health = 10.f; }

}  // namespace game
