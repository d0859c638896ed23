/*
 * Picks the constant pattern row for a weapon table and volley size.
 */
#include "gameplay/BulletPatterns.h"

namespace game {

const PatternRow& BulletPatterns::Row(Table table, int n) {
    const int i = RowIndex(n);
    switch (table) {
        case Table::Fire0: return patterns::kFire0[static_cast<std::size_t>(i)];
        case Table::Fire1: return patterns::kFire1[static_cast<std::size_t>(i)];
        case Table::Fire2: return patterns::kFire2[static_cast<std::size_t>(i)];
        // Fire3 shares the final return with values outside the enum, so each path yields a row.
        case Table::Fire3: break;
    }
    return patterns::kFire3[static_cast<std::size_t>(i)];
}

}  // namespace game
