#pragma once
#include <cstdint>
#include <random>

namespace engine {

// One stream of random numbers. Its position (seed and draws so far) says where it stands: two
// streams at the same position draw the same numbers from there on, so a recorder can note it and
// a replay can check it.
class RandomStream {
public:
    struct Position {
        std::uint32_t seed = 0;
        std::uint64_t draws = 0;
        bool operator==(const Position&) const = default;
    };

    explicit RandomStream(std::uint32_t seed = 5489u) { Seed(seed); }

    void Seed(std::uint32_t seed);
    Position position() const { return {seed_, draws_}; }
    // The position as one number (a cheap checksum for a replay log).
    std::uint64_t Hash() const;

    // Uniform in [a, b], both ends included (either order).
    float Range(float a, float b);
    // Uniform integer from a up to but excluding b; a when a == b. With a > b: (b, a].
    int Range(int a, int b);
    // Uniform integer in [a, b], both ends included (either order).
    int RangeInclusive(int a, int b);
    // Uniform in [0, 1], both ends included.
    float value();

private:
    std::uint32_t Next();
    std::uint32_t Below(std::uint32_t n);  // [0, n), n > 0

    std::uint32_t seed_ = 0;
    std::uint64_t draws_ = 0;
    std::mt19937 generator_;
};

// The game's random streams, all derived from the run's seed (by option or from the clock), so a
// run can be replayed. A level draws from its own stream, seeded from the run's seed, the level and
// the attempt when the level starts, so what it draws does not depend on what the player did in the
// menus before; the spin wheel, the loading tips and the cosmetic touches (idle wobble)
// draw from streams of their own. Nothing else in the game draws random numbers.
class Random {
public:
    enum class Stream : std::uint32_t { Level = 1, Spin = 2, Tips = 3, Cosmetic = 4 };

    // The run's seed; every stream restarts from it (the level stream as before any level).
    static void Seed(std::uint32_t seed);
    // Seeds from the real clock and returns the seed used (to log it).
    static std::uint32_t SeedFromClock();
    static std::uint32_t seed() { return seed_; }

    // Restarts the level stream for `attempt` (1, 2, ...) at `level`.
    static void BeginLevel(int level, int attempt);
    // The seed a stream starts from; the level stream's for `level` and `attempt`.
    static std::uint32_t StreamSeed(std::uint32_t runSeed, Stream stream, int level = 0, int attempt = 0);

    static RandomStream& Level() { return level_; }
    static RandomStream& Spin() { return spin_; }
    static RandomStream& Tips() { return tips_; }
    static RandomStream& Cosmetic() { return cosmetic_; }

    // The level stream's draws, for the gameplay code.
    static float Range(float a, float b) { return level_.Range(a, b); }
    static int Range(int a, int b) { return level_.Range(a, b); }
    static int RangeInclusive(int a, int b) { return level_.RangeInclusive(a, b); }
    static float value() { return level_.value(); }

private:
    static std::uint32_t seed_;
    static RandomStream level_, spin_, tips_, cosmetic_;
};

}  // namespace engine
