#include "levels/Enemy17.h"

namespace game {

Enemy17::Enemy17() { Health = 10.f; }

}  // namespace game
