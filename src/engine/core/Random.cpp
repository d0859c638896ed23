/*
 * Draws random floats and integers from one shared generator, so the results depend on the seed
 * and on the order of all calls. Integer ranges reduce to Below, which picks evenly from 0 to n -
 * 1.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

void Random::Seed(std::uint32_t seed) {
    seed_ = seed;
    generator_.seed(seed);
}

std::uint32_t Random::SeedFromClock() {
    const auto ns = std::chrono::system_clock::now().time_since_epoch().count();
    const auto s = static_cast<std::uint64_t>(ns);
    // Folds the upper half of the count into the lower, so both affect the 32-bit seed.
    const auto seed = static_cast<std::uint32_t>(s ^ (s >> 32));
    Seed(seed);
    return seed;
}

// Rejection sampling rather than a library distribution, so a seed gives the same sequence
// with every standard library.
std::uint32_t Random::Below(std::uint32_t n) {
    // Cuts the range to a multiple of n so that the remainder is unbiased: for n = 10 the limit is
    // 4294967290, and the few draws from there up are repeated. n must not be 0.
    const std::uint32_t limit =
        std::numeric_limits<std::uint32_t>::max() - (std::numeric_limits<std::uint32_t>::max() % n);
    std::uint32_t x;
    do {
        x = static_cast<std::uint32_t>(generator_());
    } while (x >= limit);
    return x % n;
}

float Random::value() {
    const double x = static_cast<double>(static_cast<std::uint32_t>(generator_()));
    // Dividing by the largest draw makes both 0 and 1 possible results.
    return static_cast<float>(x / static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
}

float Random::Range(float a, float b) {
    // lerp gives exactly b at t == 1
    return std::lerp(a, b, value());
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a + static_cast<std::int64_t>(Below(span)));
    }
    // With a above b it counts down, and b stays excluded: Range(5, 2) has span 3 and gives 5, 4
    // or 3.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(a) - b);
    return static_cast<int>(a - static_cast<std::int64_t>(Below(span)));
}

int Random::RangeInclusive(int a, int b) {
    if (a > b) std::swap(a, b);
    // Widened to 64 bits because the full int range has 2^32 values, one more than 32 bits can
    // hold.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    if (span > std::numeric_limits<std::uint32_t>::max())  // the whole int range
        return static_cast<int>(static_cast<std::uint32_t>(generator_()));
    return static_cast<int>(a + static_cast<std::int64_t>(Below(static_cast<std::uint32_t>(span))));
}

}  // namespace engine
