#include "engine/render/Blend.h"

#include <emmintrin.h>

#include <cstring>

namespace engine {

namespace {
// x / 255 for x in 0..65025, rounded: (x + 128 + ((x + 128) >> 8)) >> 8.
inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16-bit lanes.
inline __m128i BlendTwo(__m128i s, __m128i d) {
    // Each pixel's alpha in all four of its lanes (lane 3 of each pixel holds alpha).
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // The source's alpha lane counts as 255, so the result's alpha is a + d.a * (1 - a).
    const __m128i s255 = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s255, a), _mm_mullo_epi16(d, inv));
    return Div255(sum);
}

inline std::uint32_t BlendOne(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24, inv = 255 - a;
    auto ch = [&](int shift, std::uint32_t sv) {
        std::uint32_t x = sv * a + ((d >> shift) & 0xFF) * inv + 128;
        return ((x + (x >> 8)) >> 8) << shift;
    };
    return ch(24, 255) | ch(16, (s >> 16) & 0xFF) | ch(8, (s >> 8) & 0xFF) | ch(0, s & 0xFF);
}
}  // namespace

void BlendOver(std::uint32_t* dst, const std::uint32_t* src, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
        if (none == 0xFFFF) continue;  // all four see-through
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = BlendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = BlendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) {
        const std::uint32_t s = src[i];
        const std::uint32_t a = s >> 24;
        if (a == 255) dst[i] = s;
        else if (a != 0) dst[i] = BlendOne(s, dst[i]);
    }
}

}  // namespace engine
