#include "levels/Enemy11.h"

namespace game {

Enemy11::Enemy11() { Health = 10.f; }

}  // namespace game
