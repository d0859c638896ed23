#include "levels/Enemy12.h"

namespace game {

Enemy12::Enemy12() { Health = 10.f; }

}  // namespace game
