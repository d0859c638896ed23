/*
 * Draws reproducible numbers by passing every draw through Next, which counts it, and by turning
 * the generator's raw output into ranges with arithmetic of its own. The static streams differ
 * only in their seeds, which StreamSeed hashes from the run's seed and the stream's number. Seed
 * comes before BeginLevel, which reads the stored seed_; a later Seed puts the level stream back
 * to its level 0, attempt 0 start.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

// SplitMix64's finaliser: every input bit reaches every output bit.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

void RandomStream::Seed(std::uint32_t seed) {
    seed_ = seed;
    draws_ = 0;
    generator_.seed(seed);
}

// The seed fills the upper half and the mixed draw count spreads over all 64 bits, so neighbouring
// positions give very different numbers.
std::uint64_t RandomStream::Hash() const { return Mix((static_cast<std::uint64_t>(seed_) << 32) ^ Mix(draws_)); }

std::uint32_t RandomStream::Next() {
    ++draws_;
    return static_cast<std::uint32_t>(generator_());
}

// Rejection sampling rather than a library distribution, so a seed gives the same sequence
// with every standard library.
std::uint32_t RandomStream::Below(std::uint32_t n) {
    // The limit is a multiple of n, so each remainder is equally likely: for n = 10 it is
    // 4294967290, and the top six values are drawn again. One call can therefore advance the
    // position by more than one.
    const std::uint32_t limit =
        std::numeric_limits<std::uint32_t>::max() - (std::numeric_limits<std::uint32_t>::max() % n);
    std::uint32_t x;
    do {
        x = Next();
    } while (x >= limit);
    return x % n;
}

float RandomStream::value() {
    const double x = static_cast<double>(Next());
    return static_cast<float>(x / static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
}

float RandomStream::Range(float a, float b) {
    // lerp gives exactly b at t == 1
    return std::lerp(a, b, value());
}

int RandomStream::Range(int a, int b) {
    // Equal ends use no draw, whereas RangeInclusive(3, 3) uses at least one.
    if (a == b) return a;
    if (a < b) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a + static_cast<std::int64_t>(Below(span)));
    }
    // Counting down from a keeps a and leaves b out: Range(5, 2) has span 3 and gives 5, 4 or 3.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(a) - b);
    return static_cast<int>(a - static_cast<std::int64_t>(Below(span)));
}

int RandomStream::RangeInclusive(int a, int b) {
    if (a > b) std::swap(a, b);
    // Held in 64 bits because the whole int range has 2^32 values, one more than Below's argument
    // can hold.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    if (span > std::numeric_limits<std::uint32_t>::max())  // the whole int range
        return static_cast<int>(Next());
    return static_cast<int>(a + static_cast<std::int64_t>(Below(static_cast<std::uint32_t>(span))));
}

std::uint32_t Random::StreamSeed(std::uint32_t runSeed, Stream stream, int level, int attempt) {
    std::uint64_t h = Mix(runSeed);
    h = Mix(h ^ static_cast<std::uint64_t>(stream));
    h = Mix(h ^ static_cast<std::uint32_t>(level));
    h = Mix(h ^ static_cast<std::uint32_t>(attempt));
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Until the run's seed is given: as if it were 5489 (the generator's own default).
std::uint32_t Random::seed_ = 5489u;
RandomStream Random::level_{StreamSeed(5489u, Stream::Level)};
RandomStream Random::spin_{StreamSeed(5489u, Stream::Spin)};
RandomStream Random::tips_{StreamSeed(5489u, Stream::Tips)};
RandomStream Random::cosmetic_{StreamSeed(5489u, Stream::Cosmetic)};

void Random::Seed(std::uint32_t seed) {
    seed_ = seed;
    level_.Seed(StreamSeed(seed, Stream::Level));
    spin_.Seed(StreamSeed(seed, Stream::Spin));
    tips_.Seed(StreamSeed(seed, Stream::Tips));
    cosmetic_.Seed(StreamSeed(seed, Stream::Cosmetic));
}

std::uint32_t Random::SeedFromClock() {
    const auto ns = std::chrono::system_clock::now().time_since_epoch().count();
    const auto s = static_cast<std::uint64_t>(ns);
    const auto seed = static_cast<std::uint32_t>(s ^ (s >> 32));
    Seed(seed);
    return seed;
}

void Random::BeginLevel(int level, int attempt) { level_.Seed(StreamSeed(seed_, Stream::Level, level, attempt)); }

}  // namespace engine
