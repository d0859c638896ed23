#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The game's one random generator. Seeded once at start (by option or from the clock) so that a
// run can be replayed; nothing else in the game draws random numbers.
class Random {
public:
    static void Seed(std::uint32_t seed);
    // Seeds from the real clock and returns the seed used (to log it).
    static std::uint32_t SeedFromClock();
    static std::uint32_t seed() { return seed_; }

    // Uniform in [a, b], both ends included (either order).
    static float Range(float a, float b);
    // Uniform integer from a up to but excluding b; a when a == b. With a > b: (b, a].
    static int Range(int a, int b);
    // Uniform integer in [a, b], both ends included (either order).
    static int RangeInclusive(int a, int b);
    // Uniform in [0, 1], both ends included.
    static float value();

    static std::mt19937& generator() { return generator_; }

private:
    static std::uint32_t Below(std::uint32_t n);  // [0, n), n > 0
    static inline std::uint32_t seed_ = 5489u;
    static inline std::mt19937 generator_{5489u};
};

}  // namespace engine
