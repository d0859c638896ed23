// The prize wheel's motion: a turn planned to land a chosen segment under the fixed pointer, played
// as a sequence of authored speed curves stretched to the angle needed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnimationCurve.h"

namespace game {

// One stage of a turn: `distance` degrees over `duration` seconds along an easing curve that maps
// normalised time 0..1 to normalised distance 0..1.
struct Curve {
    float duration = 1.f;
    float distance = 360.f;
    std::shared_ptr<const engine::AnimationCurve> curve;

    float getDistance(float time) const;
    // Shares the same easing curve.
    Curve copy() const { return *this; }
};

struct SequenceCurve {
    std::vector<Curve> curves;

    // Degrees turned after `time` seconds; the whole distance past the last stage.
    float getDistance(float time) const;
    float totalDistance() const;
    float totalDuration() const;
    SequenceCurve copy() const { return *this; }

    // The authored sequence of the wheel.
    static constexpr const char* kAssetPath = "Data/SpinCurve";
    static constexpr const char* kAssetFile = "Data/SpinCurve.json";
    // Reads {"curves":[{"duration":s,"distance":deg,"mode":"linear"|"smooth","keys":[[t,v],...]},...]}.
    // False with *error naming the field at fault: a stage needs a positive duration and distance,
    // keys running from (0,0) to (1,1) in time order, and the distances must add up to a whole
    // number of turns so that a planned end angle puts the chosen segment under the pointer.
    static bool FromJson(const nlohmann::json& j, SequenceCurve& out, std::string* error);
    // The asset, or an empty sequence with *error.
    static bool Load(SequenceCurve& out, std::string* error);
};

class SpinEngine : public engine::Behaviour {
public:
    float totalDistance = 0.f;
    int divideNumber = 8;
    SequenceCurve curve;
    SequenceCurve backupCurve;
    engine::Ref<engine::Transform> mark;  // highlight over the winning segment
    float time = 1.f;
    float angleOffset = 0.f;
    float duration = 0.f;
    std::function<void()> onCompleted = [] {};
    // Runs each time a segment boundary passes the pointer during a turn (tick and glow).
    std::function<void()> onSegmentPassed;

    // Plans and starts a turn ending with segment `index` under the pointer; its duration, or 0
    // (and nothing changes) while a turn runs.
    float spinIndex(int index);
    // A turn `offsetAngle` degrees beyond one full authored sequence; its duration, or 0 while busy.
    float spinAngle(float offsetAngle);
    static void Scale(SequenceCurve& sequenceCurve, float timeScale, float distanceScale);
    bool isSpinAvailable() const { return time > duration; }

    // The offset that puts the wheel, now at `z` degrees, inside segment `index` at `r` (0..1) of
    // its width after one whole authored sequence; kept within half a turn either way.
    static float PlanOffset(int index, float r, float z, int divideNumber);
    // Highlight rotation for a wheel resting at `w` degrees (eight fixed 45 degree segments).
    static float HighlightAngle(float w);
    // The wheel's local z angle in 0..360.
    float WheelAngle() const;
    // Segment under the pointer at the wheel's current angle.
    int SegmentUnderPointer() const;

    // Takes the authored sequence (when `curve` is empty, from the asset).
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Land();
    int passedSegments_ = 0;
};

}  // namespace game
