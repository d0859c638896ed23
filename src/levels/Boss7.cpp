/*
 * Sets up the shared n-way boss with its own patrol height and with tweens killed on moves.
 */
#include "levels/Boss7.h"

namespace game {

Boss7::Boss7() : NwayBoss(Style{.patrolY = 2.f, .killTweensOnMove = true}) {}

}  // namespace game
