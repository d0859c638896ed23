// What makes an enemy kind play its own way, from its row of the enemy table. The neutral value
// of every field is the plain kind: drops its shot straight down, dives when sent, no sway, the
// wave's own speed and health, no shield, nothing left behind.
#pragma once
#include <string>

namespace game {

struct EnemyTraits {
    enum class Fire { Drop, Aimed, Fan, AimedFan };
    Fire fire = Fire::Drop;
    int shots = 1;            // shots of a fan
    float spread = 0.f;       // degrees between two shots of a fan
    float shotSpeed = 0.f;    // 0: the shot's own speed
    float diveChance = 1.f;   // chance that a dive order is taken
    float sway = 0.f;         // world units of side-to-side sway in formation
    float entrySpeed = 1.f;   // factor on the wave's entry speed
    bool zigzag = false;      // zig-zags while it flies in
    float toughness = 1.f;    // factor on the health a wave entry gives
    float shield = 0.f;       // front shield's health, as a share of the enemy's own
    std::string splitInto;    // kind id left behind at death ("" none)
    int splitCount = 0;
    float splitHealth = 0.f;  // each one's health, as a share of the parent's

    bool Plain() const {
        return fire == Fire::Drop && diveChance == 1.f && sway == 0.f && entrySpeed == 1.f && !zigzag &&
               toughness == 1.f && shield == 0.f && splitCount == 0;
    }
};

}  // namespace game
