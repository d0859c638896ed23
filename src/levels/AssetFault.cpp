/*
 * Joins a fault's parts with colons, leaving out a zero wave and an empty field.
 */
#include "levels/AssetFault.h"

namespace game {

std::string AssetFault::ToString() const {
    std::string s = file;
    if (wave > 0) s += ": wave " + std::to_string(wave);
    if (!field.empty()) s += ": " + field;
    s += ": " + message;
    return s;
}

}  // namespace game
