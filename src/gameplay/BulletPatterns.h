// The hand-laid volley patterns of the four volley weapons, one row per weapon level (1 to 11,
// then the 12+ row that also serves the Power boost). Kept as constant data so that the rows can
// be checked entry by entry.
#pragma once

#include <array>
#include <span>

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
    enum class Table { Fire0, Fire1, Fire2, Fire3 };
    static constexpr int kRows = 12;  // rows 1..11 and 12+

    // The row used for a volley of n bullets: n below 1 reads as 1, n of 12 or more as 12+.
    static constexpr int RowIndex(int n) { return n < 1 ? 0 : (n >= kRows ? kRows - 1 : n - 1); }
    static const PatternRow& Row(Table table, int n);
    static std::span<const PatternShot> Entries(Table table, int n) { return Row(table, n).entries(); }
};

namespace patterns {

// Entry helpers: straight shots (S) and angled shots (A) at a shared speed.
constexpr PatternShot S(float x, float y, float m, float v) { return {x, y, 0.f, m, v}; }
constexpr PatternShot A(float x, float y, float r, float m, float v) { return {x, y, r, m, v}; }

template <class... Shots>
constexpr PatternRow R(Shots... shots) {
    return PatternRow{static_cast<int>(sizeof...(Shots)), {shots...}};
}

// Bullet1: a spread of narrow angled bullets.
inline constexpr std::array<PatternRow, BulletPatterns::kRows> kFire0 = {
    R(S(0, 0, 1, 8)),
    R(S(0.08f, 0, 1, 8), S(-0.08f, 0, 1, 8)),
    R(S(0, 0, 1, 8), A(-0.08f, 0, 7.5f, 1, 8), A(0.08f, 0, -7.5f, 1, 8)),
    R(A(0, 0, -3.75f, 1, 8), A(0, 0, 3.75f, 1, 8), A(0, 0, -11.5f, 1, 8), A(0, 0, 11.5f, 1, 8)),
    R(S(0, 0, 1, 8), A(0, 0, -7.5f, 1, 8), A(0, 0, 7.5f, 1, 8), A(0, 0, -15, 1, 8), A(0, 0, 15, 1, 8)),
    R(S(0.08f, 0, 1, 8), S(-0.08f, 0, 1, 8), A(0, 0, -7.5f, 1, 8), A(0, 0, 7.5f, 1, 8), A(0, 0, -15, 1, 8),
      A(0, 0, 15, 1, 8)),
    R(S(0, 0.1f, 1, 8), A(-0.08f, 0, 7.5f, 1, 8), A(-0.08f, 0, 15, 1, 8), A(0.08f, 0, -7.5f, 1, 8),
      A(0.08f, 0, -15, 1, 8), A(-0.08f, 0, -7.5f, 1, 8), A(0.08f, 0, 7.5f, 1, 8)),
    R(S(0.08f, 0, 1, 8), S(-0.08f, 0, 1, 8), A(0.08f, 0, -7.5f, 1, 8), A(0.08f, 0, 7.5f, 1, 8),
      A(-0.08f, 0, -7.5f, 1, 8), A(-0.08f, 0, 7.5f, 1, 8), A(0, 0, 15, 1, 8), A(0, 0, -15, 1, 8)),
    R(S(0, 0, 2, 8), A(-0.08f, 0, -7.5f, 1, 8), A(-0.08f, 0, 7.5f, 1, 8), A(0.08f, 0, 7.5f, 1, 8),
      A(0.08f, 0, -7.5f, 1, 8), A(0.08f, 0, -15, 1, 8), A(0.08f, 0, 15, 1, 8), A(-0.08f, 0, -15, 1, 8),
      A(-0.08f, 0, 15, 1, 8)),
    R(S(0.08f, 0, 2, 8), S(-0.08f, 0, 2, 8), A(0.08f, 0, -7.5f, 1, 8), A(0.08f, 0, 7.5f, 1, 8),
      A(-0.08f, 0, -7.5f, 1, 8), A(-0.08f, 0, 7.5f, 1, 8), A(0.08f, 0, 15, 1, 8), A(0.08f, 0, -15, 1, 8),
      A(-0.08f, 0, -15, 1, 8), A(-0.08f, 0, 15, 1, 8)),
    R(S(0.08f, 0, 1, 10), S(-0.08f, 0, 2, 10), A(0.08f, 0, -7.5f, 1, 10), A(0.08f, 0, 7.5f, 2, 10),
      A(-0.08f, 0, -7.5f, 1, 10), A(-0.08f, 0, 7.5f, 2, 10), A(0.08f, 0, 15, 1, 10), A(0.08f, 0, -15, 2, 10),
      A(-0.08f, 0, -15, 1, 10), A(-0.08f, 0, 15, 2, 10)),
    R(S(0.08f, 0, 2, 12), S(-0.08f, 0, 2, 12), A(0.08f, 0, -7.5f, 2, 12), A(0.08f, 0, 7.5f, 2, 12),
      A(-0.08f, 0, -7.5f, 2, 12), A(-0.08f, 0, 7.5f, 2, 12), A(0.08f, 0, 15, 2, 12), A(0.08f, 0, -15, 2, 12),
      A(-0.08f, 0, -15, 2, 12), A(-0.08f, 0, 15, 2, 12), A(-0.1f, 0, -22.5f, 2, 12), A(0.1f, 0, 22.5f, 2, 12)),
};

// Bullet2: parallel columns, all straight up.
inline constexpr std::array<PatternRow, BulletPatterns::kRows> kFire1 = {
    R(S(0, 0, 1.8f, 6)),
    R(S(0.12f, 0, 1.8f, 6), S(-0.12f, 0, 1.8f, 6)),
    R(S(0, 0, 1.8f, 6), S(-0.17f, -0.1f, 1.8f, 6), S(0.17f, -0.1f, 1.8f, 6)),
    R(S(0, 0, 1.8f, 6.1f), S(-0.15f, -0.15f, 1.8f, 6), S(0.15f, -0.15f, 1.8f, 6)),
    R(S(0, 0.15f, 1.8f, 6), S(-0.15f, 0, 1.8f, 6), S(0.15f, 0, 1.8f, 6), S(-0.3f, -0.15f, 1.8f, 6),
      S(0.3f, -0.15f, 1.8f, 6)),
    R(S(0, 0.15f, 1.8f, 6.1f), S(-0.17f, 0, 1.8f, 6), S(0.17f, 0, 1.8f, 6), S(-0.32f, -0.15f, 1.8f, 6),
      S(0.32f, -0.15f, 1.8f, 6)),
    R(S(0, 0.15f, 2.8f, 6.1f), S(-0.19f, 0, 1.8f, 6), S(0.19f, 0, 1.8f, 6), S(-0.34f, -0.15f, 1.8f, 6),
      S(0.34f, -0.15f, 1.8f, 6)),
    R(S(0, 0.15f, 1.9f, 6.1f), S(-0.17f, 0, 1.9f, 6.1f), S(0.17f, 0, 1.9f, 6.1f), S(-0.32f, -0.15f, 1, 6),
      S(0.32f, -0.15f, 1, 6)),
    R(S(0, 0.15f, 2.8f, 6.2f), S(-0.19f, 0, 2, 6.1f), S(0.19f, 0, 2, 6.1f), S(-0.36f, -0.15f, 1, 6),
      S(0.36f, -0.15f, 1, 6)),
    R(S(0, 0.15f, 2, 6.1f), S(-0.17f, 0, 2, 6.1f), S(0.17f, 0, 2, 6.1f), S(-0.34f, -0.15f, 2, 6.1f),
      S(0.34f, -0.15f, 2, 6.1f)),
    R(S(0, 0.15f, 3, 6.2f), S(-0.19f, 0, 2, 6.1f), S(0.19f, 0, 2, 6.1f), S(-0.36f, -0.15f, 2, 6.1f),
      S(0.36f, -0.15f, 2, 6.1f)),
    R(S(0, 0.15f, 3, 6.2f), S(-0.19f, 0, 3, 6.2f), S(0.19f, 0, 3, 6.2f), S(-0.38f, -0.15f, 2, 6.1f),
      S(0.38f, -0.15f, 2, 6.1f)),
};

// Bullet3: fast needles, all straight up at 30.
inline constexpr std::array<PatternRow, BulletPatterns::kRows> kFire2 = {
    R(S(0, 0, 0.75f, 30)),
    R(S(0.12f, 0, 0.75f, 30), S(-0.12f, 0, 0.75f, 30)),
    R(S(0, 0, 0.8f, 30), S(-0.17f, -0.12f, 0.9f, 30), S(0.17f, -0.12f, 0.8f, 30)),
    R(S(-0.25f, -0.15f, 0.8f, 30), S(0.25f, -0.15f, 0.8f, 30), S(0.08f, 0, 0.8f, 30), S(-0.08f, 0, 0.8f, 30)),
    R(S(0, 0.15f, 0.9f, 30), S(-0.15f, 0, 0.9f, 30), S(0.15f, 0, 0.9f, 30), S(-0.3f, -0.15f, 0.9f, 30),
      S(0.3f, -0.15f, 0.9f, 30)),
    R(S(0, 0.15f, 1.6f, 30), S(-0.17f, 0, 0.9f, 30), S(0.17f, 0, 0.9f, 30), S(-0.32f, -0.15f, 0.9f, 30),
      S(0.32f, -0.15f, 0.9f, 30)),
    R(S(0, 0.15f, 2, 30), S(-0.19f, 0, 0.9f, 30), S(0.19f, 0, 0.9f, 30), S(-0.34f, -0.15f, 0.9f, 30),
      S(0.34f, -0.15f, 0.9f, 30)),
    R(S(0, 0.15f, 1.8f, 30), S(-0.17f, 0, 1.8f, 30), S(0.17f, 0, 1.8f, 30), S(-0.32f, -0.15f, 1, 30),
      S(0.32f, -0.15f, 1, 30)),
    R(S(0, 0.15f, 2, 30), S(-0.19f, 0, 1.8f, 30), S(0.19f, 0, 1.8f, 30), S(-0.36f, -0.15f, 1.2f, 30),
      S(0.36f, -0.15f, 1.2f, 30)),
    R(S(0, 0.15f, 1.6f, 30), S(-0.17f, 0, 1.6f, 30), S(0.17f, 0, 1.6f, 30), S(-0.34f, -0.15f, 1.6f, 30),
      S(0.34f, -0.15f, 1.6f, 30)),
    R(S(0, 0.15f, 2, 30), S(-0.19f, 0, 1.7f, 30), S(0.19f, 0, 1.7f, 30), S(-0.36f, -0.15f, 1.7f, 30),
      S(0.36f, -0.15f, 1.7f, 30)),
    R(S(0, 0.15f, 2, 30), S(-0.19f, 0, 2, 30), S(0.19f, 0, 2, 30), S(-0.38f, -0.15f, 1.9f, 30),
      S(0.38f, -0.15f, 1.9f, 30)),
};

// Bullet4: straight up at 30 (15 for the single shot); the Bullet4 halves what it is given.
inline constexpr std::array<PatternRow, BulletPatterns::kRows> kFire3 = {
    R(S(0, 0, 1.2f, 15)),
    kFire2[1],
    kFire2[2],
    kFire2[3],
    kFire2[4],
    kFire2[5],
    kFire2[6],
    kFire2[7],
    R(S(0, 0.15f, 2, 30), S(-0.19f, -0.25f, 1.8f, 30), S(0.19f, -0.25f, 1.8f, 30), S(-0.36f, -0.5f, 1.2f, 30),
      S(0.36f, -0.5f, 1.2f, 30)),
    R(S(0, 0.15f, 1.6f, 30), S(-0.4f, -0.3f, 1.6f, 30), S(0.4f, -0.3f, 1.6f, 30), S(-0.8f, -0.6f, 1.6f, 30),
      S(0.8f, -0.6f, 1.6f, 30)),
    R(S(0, 0.15f, 2, 30), S(-0.3f, -0.3f, 1.7f, 30), S(0.3f, -0.3f, 1.7f, 30), S(-0.8f, -0.6f, 1.7f, 30),
      S(0.8f, -0.6f, 1.7f, 30)),
    R(S(0, 0.15f, 2, 30), S(-0.5f, -0.3f, 2, 30), S(0.5f, -0.3f, 2, 30), S(-0.8f, -0.6f, 1.9f, 30),
      S(0.8f, -0.6f, 1.9f, 30)),
};

}  // namespace patterns

}  // namespace game
