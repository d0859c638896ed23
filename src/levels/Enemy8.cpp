#include "levels/Enemy8.h"

namespace game {

Enemy8::Enemy8() { Health = 10.f; }

}  // namespace game
