#include "levels/Boss6.h"

namespace game {

Boss6::Boss6() : NwayBoss(Style{}) {}

}  // namespace game
