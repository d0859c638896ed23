#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Blend.h"

namespace {
std::uint32_t Reference(std::uint32_t s, std::uint32_t d) {
    const double a = (s >> 24) / 255.0;
    auto ch = [&](int shift, double sv) {
        const double v = sv * a + ((d >> shift) & 0xFF) * (1.0 - a);
        return static_cast<std::uint32_t>(std::lround(v)) << shift;
    };
    return ch(24, 255) | ch(16, (s >> 16) & 0xFF) | ch(8, (s >> 8) & 0xFF) | ch(0, s & 0xFF);
}
int WorstChannel(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}
}  // namespace

// Every length (the four-pixel body and the tail), see-through, opaque and partial pixels mixed
// in one run, against the exact formula.
TEST(BlendOver, MatchesStraightAlphaOverWithinOneLevel) {
    std::mt19937 rng(7);
    for (int n : {1, 3, 4, 5, 8, 13, 64}) {
        std::vector<std::uint32_t> src(n), dst(n), want(n);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t alpha = i % 5 == 0 ? 0u : i % 5 == 1 ? 255u : rng() & 0xFF;
            src[i] = alpha << 24 | (rng() & 0xFFFFFF);
            dst[i] = rng();
            want[i] = (alpha == 0) ? dst[i] : Reference(src[i], dst[i]);
        }
        engine::BlendOver(dst.data(), src.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_LE(WorstChannel(dst[i], want[i]), 1) << "n " << n << " pixel " << i;
    }
    // Fully transparent runs leave the target alone, fully opaque ones replace it exactly.
    std::vector<std::uint32_t> clear(8, 0x00FFFFFFu), solid(8, 0xFF102030u), target(8, 0x80405060u);
    engine::BlendOver(target.data(), clear.data(), 8);
    EXPECT_EQ(target, std::vector<std::uint32_t>(8, 0x80405060u));
    engine::BlendOver(target.data(), solid.data(), 8);
    EXPECT_EQ(target, solid);
}
