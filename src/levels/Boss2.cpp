/*
 * Sets just the loot list; the other Style fields keep their defaults.
 */
#include "levels/Boss2.h"

namespace game {

Boss2::Boss2() : PatternBoss(Style{.loot = {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa, TypeItem::ThitGa1, TypeItem::ThitGa2}}) {}

}  // namespace game
