// The hand-laid volley patterns of the four volley weapons, one row per weapon level (1 to 11,
// then the 12+ row that also serves the Power boost), and the weapons' fire intervals: the weapon
// table Data/Weapons.json (its layout is described in Data/README.md).
#pragma once

#include <array>
#include <span>

#include "common/GameTypes.h"

namespace engine {
class AssetFields;
}

namespace game {

// One bullet of a volley: offset from the muzzle, heading in degrees (0 = up, positive turns
// left), damage multiplier and speed in world units per second.
struct PatternShot {
    float x = 0.f;
    float y = 0.f;
    float r = 0.f;
    float m = 1.f;
    float v = 0.f;
};

struct PatternRow {
    int count = 0;
    std::array<PatternShot, 12> shots{};
    std::span<const PatternShot> entries() const { return {shots.data(), static_cast<std::size_t>(count)}; }
};

class BulletPatterns {
public:
    // The volleys of Bullet1, Bullet2, Bullet3 and Bullet4.
    enum class Table { Fire0, Fire1, Fire2, Fire3 };
    static constexpr int kRows = 12;  // rows 1..11 and 12+

    struct Weapons {
        std::array<std::array<PatternRow, kRows>, 4> volleys{};
        std::array<float, 4> interval{};  // seconds between volleys of the four
        float otherInterval = 0.f;        // of every other weapon
    };
    // Reads the weapon table under the resources root; each fault goes to `fields`.
    static Weapons Load(engine::AssetFields& fields);
    // The table under the current resources root, read once per root (its faults logged).
    static const Weapons& Get();
    static float FireInterval(TypeBullet type);

    // The row used for a volley of n bullets: n below 1 reads as 1, n of 12 or more as 12+.
    static constexpr int RowIndex(int n) { return n < 1 ? 0 : (n >= kRows ? kRows - 1 : n - 1); }
    static const PatternRow& Row(Table table, int n);
    static std::span<const PatternShot> Entries(Table table, int n) { return Row(table, n).entries(); }
};

}  // namespace game
