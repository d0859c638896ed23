#pragma once
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
};

// How values between two keys are found. Smooth is a cubic through the keys with tangents from
// the neighbouring keys (flat at the first and last key), so a 0->1 pair eases in and out.
enum class CurveMode { Linear, Smooth };

// A keyframe curve authored as data; usable as a tween's ease. Outside the keys it holds the
// first/last value; an empty curve reads 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys, CurveMode mode = CurveMode::Smooth);
    AnimationCurve(std::vector<Keyframe> keys, CurveMode mode = CurveMode::Smooth);

    static AnimationCurve Linear01() { return AnimationCurve({{0.f, 0.f}, {1.f, 1.f}}, CurveMode::Linear); }
    static AnimationCurve EaseInOut01() { return AnimationCurve({{0.f, 0.f}, {1.f, 1.f}}, CurveMode::Smooth); }

    float Evaluate(float time) const;
    // Keeps the keys sorted by time.
    void AddKey(Keyframe key);
    void SetMode(CurveMode mode) { mode_ = mode; }
    CurveMode mode() const { return mode_; }
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    float Tangent(std::size_t i) const;
    std::vector<Keyframe> keys_;
    CurveMode mode_ = CurveMode::Smooth;
};

}  // namespace engine
