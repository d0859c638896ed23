#include "levels/Boss3.h"

namespace game {

Boss3::Boss3() : PatternBoss(Style{}) {}

}  // namespace game
