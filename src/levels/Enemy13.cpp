#include "levels/Enemy13.h"

namespace game {

Enemy13::Enemy13() { Health = 10.f; }

}  // namespace game
