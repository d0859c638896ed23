#pragma once

namespace engine {

class Renderer;

// How a draw mixes with what is under it.
enum class BlendMode { Alpha, Additive };

// A rectangle of texels (origin top-left).
struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A rectangle in canvas px (origin top-left, y down).
struct CanvasRect {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
};

}  // namespace engine
