/*
 * Turns on patternKeys and leaves the other Style fields at their defaults.
 */
#include "levels/Boss4.h"

namespace game {

Boss4::Boss4() : PatternBoss(Style{.patternKeys = true}) {}

}  // namespace game
