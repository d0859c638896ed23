#include "levels/Enemy4.h"

namespace game {

Enemy4::Enemy4() { Health = 10.f; }

}  // namespace game
