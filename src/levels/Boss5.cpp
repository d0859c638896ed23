#include "levels/Boss5.h"

namespace game {

Boss5::Boss5() : PatternBoss(Style{}) {}

}  // namespace game
