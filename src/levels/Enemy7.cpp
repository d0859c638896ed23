#include "levels/Enemy7.h"

namespace game {

Enemy7::Enemy7() { Health = 10.f; }

}  // namespace game
