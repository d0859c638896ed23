/*
 * Computes easing progress from closed formulas, without state and without clamping t.
 */
#include "engine/tween/Ease.h"

namespace engine {

float EaseValue(Ease ease, float t, float overshoot) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.f * t * t;
            const float u = 2.f - 2.f * t;
            return 1.f - 0.5f * u * u;
        }
        case Ease::OutBack: {
            // u runs from -1 to 0. At -1 the bracket is -1 for any overshoot, so the result starts
            // at exactly 0.
            const float u = t - 1.f;
            return u * u * ((overshoot + 1.f) * u + overshoot) + 1.f;
        }
    }
    return t;
}

}  // namespace engine
