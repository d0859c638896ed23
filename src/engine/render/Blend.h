#pragma once
#include <cstdint>

namespace engine {

// Straight-alpha "over" of n ARGB8888 pixels onto ARGB8888 pixels, as SDL's blend mode BLEND does
// it: colour = src * a + dst * (1 - a), alpha = a + dst alpha * (1 - a). Four pixels at a time,
// skipping runs that are fully transparent and copying runs that are fully opaque.
void BlendOver(std::uint32_t* dst, const std::uint32_t* src, int n);

}  // namespace engine
