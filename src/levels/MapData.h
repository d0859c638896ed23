#pragma once
#include <optional>
#include <vector>

#include "levels/InfoMap.h"

namespace game {

// How hard the formation presses: how many enemies fire at each fire tick and how far apart the
// fire and dive ticks are (seconds, drawn in [lo, hi]). A level that names none plays as these.
struct Pressure {
    int shooters = 1;
    float fireLo = 0.f, fireHi = 3.f;
    float diveLo = 1.f, diveHi = 4.f;
    std::optional<bool> dives;  // unset: dives from level 4 on

    static constexpr int kMaxShooters = 8;
    static constexpr float kMaxInterval = 30.f;
    static constexpr float kMinUpper = 0.2f;  // a tick range must not collapse to every frame
};

// One level: its waves in play order and whether a boss ends it.
struct MapData {
    std::vector<InfoMap> lsInfo;
    bool haveBoss = false;
    TypeBoss typeBoss = static_cast<TypeBoss>(0);
    Pressure pressure;
};

}  // namespace game
