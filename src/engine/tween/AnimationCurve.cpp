/*
 * Evaluates a curve given as keyframes. Both the constructor and AddKey keep the keys in time
 * order, which the binary search in Evaluate relies on; Tangent derives slopes on demand from the
 * neighbouring keys, so nothing needs updating when a key is added.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

namespace engine {

namespace {
bool Earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys, CurveMode mode)
    : AnimationCurve(std::vector<Keyframe>(keys), mode) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveMode mode) : keys_(std::move(keys)), mode_(mode) {
    std::stable_sort(keys_.begin(), keys_.end(), Earlier);
}

void AnimationCurve::AddKey(Keyframe key) {
    // A key with the same time as existing ones goes after them, as the stable sort in the
    // constructor would place it.
    keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, Earlier), key);
}

float AnimationCurve::Tangent(std::size_t i) const {
    if (i == 0 || i + 1 >= keys_.size()) return 0.f;
    const Keyframe& a = keys_[i - 1];
    const Keyframe& b = keys_[i + 1];
    // The slope of the line through both neighbours: for keys (0,0), (1,2), (3,3) the middle
    // tangent is 3 / 3 = 1.
    const float dt = b.time - a.time;
    return dt > 0.f ? (b.value - a.value) / dt : 0.f;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The two checks above guarantee a key on either side, so i0 and i1 are valid.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0.f}, Earlier);
    const std::size_t i1 = static_cast<std::size_t>(it - keys_.begin());
    const std::size_t i0 = i1 - 1;
    const Keyframe& k0 = keys_[i0];
    const Keyframe& k1 = keys_[i1];
    const float h = k1.time - k0.time;
    if (h <= 0.f) return k1.value;
    const float s = (time - k0.time) / h;
    if (mode_ == CurveMode::Linear) return k0.value + (k1.value - k0.value) * s;
    // Cubic Hermite segment.
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time while s runs 0..1, hence the factor h. For a 0->1 pair both
    // tangents are zero and s = 0.25 gives 0.156.
    return h00 * k0.value + h10 * h * Tangent(i0) + h01 * k1.value + h11 * h * Tangent(i1);
}

}  // namespace engine
