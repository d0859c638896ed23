/*
 * Configures the shared PatternBoss behaviour, including a first move after 0 to 4 whole seconds
 * and 60 to 79 loot.
 */
#include "levels/Boss1.h"

namespace game {

Boss1::Boss1() : PatternBoss(Style{.shotOnArrival = false, .firstMoveMin = 0.f, .firstMoveMax = 4.f, .firstMoveWholeSeconds = true, .roamMinY = -1.f, .killTweensOnMove = true, .logBomb = false, .lootMin = 60, .lootMax = 79, .loot = {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa}, .patternKeys = true}) {}

}  // namespace game
