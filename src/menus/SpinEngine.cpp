/*
 * Plans and plays the turns of a wheel so that each planned turn stops inside a chosen segment.
 * Awake loads and checks the authored stages, then keeps an unscaled copy in backupCurve.
 * spinIndex works out the extra angle with PlanOffset, and spinAngle stretches a fresh copy of the
 * stages to cover it and resets the clock. Update then sets the wheel's angle from the elapsed
 * time, reports segment boundaries and, once the clock has passed the duration, runs onCompleted,
 * which spinIndex points at Land. The comparison of time with duration is the only busy flag.
 */
#include "menus/SpinEngine.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

namespace game {

namespace {

// fmod keeps the sign of its input, so -30 becomes 330. A tiny negative angle plus 360 can round
// to exactly 360 in float, which the last line turns into 0 to keep the result below 360.
float Wrap360(float a) {
    float m = std::fmod(a, 360.f);
    if (m < 0.f) m += 360.f;
    return m >= 360.f ? 0.f : m;
}

std::string At(size_t i, const char* field) { return "curves[" + std::to_string(i) + "]." + field; }

}  // namespace

float Curve::getDistance(float t) const {
    // A stage without length counts as already finished, which also avoids dividing by zero.
    // Without an easing curve the motion is linear.
    if (duration <= 0.f) return distance;
    const float u = t / duration;
    return distance * (curve ? curve->Evaluate(u) : u);
}

// Finds the stage that holds t and adds the full distances of those before it. With linear stages
// of 360 degrees in 1 s and 720 in 2 s, t = 2 gives 360 + 720 * 0.5 = 720. A time exactly on a
// join belongs to the next stage, and past the end the sum is the exact total, so the wheel rests
// on its planned angle.
float SequenceCurve::getDistance(float t) const {
    float s = 0.f, d = 0.f;
    for (const Curve& c : curves) {
        if (s + c.duration > t) return d + c.getDistance(t - s);
        d += c.distance;
        s += c.duration;
    }
    return d;
}

float SequenceCurve::totalDistance() const {
    float d = 0.f;
    for (const Curve& c : curves) d += c.distance;
    return d;
}

float SequenceCurve::totalDuration() const {
    float d = 0.f;
    for (const Curve& c : curves) d += c.duration;
    return d;
}

// Builds into a local sequence and assigns `out` only after the last check, so a failure leaves
// the caller's value untouched.
bool SequenceCurve::FromJson(const nlohmann::json& j, SequenceCurve& out, std::string* error) {
    auto fail = [error](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    // The contains test must come before the lookup, because operator[] on a const json object is
    // undefined for an absent key.
    if (!j.is_object() || !j.contains("curves") || !j["curves"].is_array() || j["curves"].empty())
        return fail("curves: needs a list of at least one stage");
    SequenceCurve seq;
    const auto& list = j["curves"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        if (!c.is_object()) return fail(At(i, "") + ": needs an object with duration, distance and keys");
        // Written as a negated comparison so that NaN is refused too.
        if (!c.contains("duration") || !c["duration"].is_number() || !(c["duration"].get<double>() > 0.0))
            return fail(At(i, "duration") + ": needs a number of seconds above 0");
        if (!c.contains("distance") || !c["distance"].is_number() || !(c["distance"].get<double>() > 0.0))
            return fail(At(i, "distance") + ": needs a number of degrees above 0");
        engine::CurveMode mode = engine::CurveMode::Linear;
        if (c.contains("mode")) {
            // A mode that is not a string becomes empty text and so fails below, while an absent
            // mode means linear.
            const std::string m = c["mode"].is_string() ? c["mode"].get<std::string>() : "";
            if (m == "smooth")
                mode = engine::CurveMode::Smooth;
            else if (m != "linear")
                return fail(At(i, "mode") + ": needs \"linear\" or \"smooth\"");
        }
        if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].size() < 2)
            return fail(At(i, "keys") + ": needs at least two [time, value] keys");
        std::vector<engine::Keyframe> keys;
        for (size_t k = 0; k < c["keys"].size(); ++k) {
            const auto& key = c["keys"][k];
            const std::string where = At(i, "keys") + "[" + std::to_string(k) + "]";
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number())
                return fail(where + ": needs [time, value]");
            const float t = key[0].get<float>(), v = key[1].get<float>();
            // Tested after narrowing to float, since a number can be finite as a double and still
            // too large for a float.
            if (!std::isfinite(t) || !std::isfinite(v)) return fail(where + ": needs finite numbers");
            if (!keys.empty() && !(t > keys.back().time)) return fail(where + ": times must increase");
            keys.push_back({t, v});
        }
        // Allows for rounding in the file. The fixed ends matter because each stage must begin at
        // no distance and finish at its full distance, or the wheel would jump where two stages
        // meet.
        auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
        if (!near(keys.front().time, 0.f) || !near(keys.front().value, 0.f))
            return fail(At(i, "keys") + ": must start at [0, 0]");
        if (!near(keys.back().time, 1.f) || !near(keys.back().value, 1.f))
            return fail(At(i, "keys") + ": must end at [1, 1]");
        Curve stage;
        stage.duration = c["duration"].get<float>();
        stage.distance = c["distance"].get<float>();
        stage.curve = std::make_shared<engine::AnimationCurve>(std::move(keys), mode);
        seq.curves.push_back(std::move(stage));
    }
    const double total = seq.totalDistance();
    const double turns = total / 360.0;
    // The tolerance is a thousandth of a turn, 0.36 degrees. A total of 1080 gives 3 turns and
    // passes; 1000 gives about 2.78 and fails.
    if (std::abs(turns - std::round(turns)) > 1e-3)
        return fail("curves: the distances add up to " + std::to_string(total) +
                    " degrees; they must make a whole number of turns (a multiple of 360)");
    out = std::move(seq);
    return true;
}

bool SequenceCurve::Load(SequenceCurve& out, std::string* error) {
    std::string why;
    auto j = engine::Resources::LoadJson(kAssetPath, &why);
    if (!j) {
        if (error) *error = why;
        out = {};
        return false;
    }
    if (!FromJson(*j, out, error)) {
        // FromJson would leave the old stages in place, so they are cleared here to let the caller
        // tell failure from an empty sequence.
        out = {};
        return false;
    }
    return true;
}

// ---- SpinEngine ----

void SpinEngine::Awake() {
    if (curve.curves.empty()) {
        std::string why;
        if (!SequenceCurve::Load(curve, &why)) {
            // A plain three-turn stage keeps the wheel usable; the asset check reports the fault.
            spdlog::error("{}: {}", SequenceCurve::kAssetFile, why);
            curve.curves = {Curve{3.f, 1080.f, std::make_shared<engine::AnimationCurve>(engine::AnimationCurve::EaseInOut01())}};
        }
    }
    totalDistance = curve.totalDistance();
    // Taken once the stages are final, and not scaled afterwards. Each turn starts from this copy,
    // so the stretching of one turn does not build up in the next.
    backupCurve = curve.copy();
    angleOffset = WheelAngle();
}

float SpinEngine::WheelAngle() const { return Wrap360(transform().localEulerAngles().z); }

// Segment i is centred on i sectors, hence the half-sector shift. With eight segments, 30 degrees
// gives floor(52.5 / 45) = 1, and 350 gives floor(372.5 / 45) = 8, which wraps to 0.
int SpinEngine::SegmentUnderPointer() const {
    const float sector = 360.f / static_cast<float>(divideNumber);
    const int i = static_cast<int>(std::floor((WheelAngle() + 0.5f * sector) / sector));
    return ((i % divideNumber) + divideNumber) % divideNumber;
}

// The whole authored turns drop out, leaving only the target angle minus the current one. For
// index 7, r 0.5, z 0 and eight segments that is 337.5 - 22.5 = 315, which becomes -45. One
// correction suffices while z is within 0..360 and index and r are in range.
float SpinEngine::PlanOffset(int index, float r, float z, int divide) {
    const float sector = 360.f / static_cast<float>(divide);
    float offset = (r + static_cast<float>(index)) * sector - 0.5f * sector - z;
    if (offset > 180.f)
        offset -= 360.f;
    else if (offset < -180.f)
        offset += 360.f;
    return offset;
}

// Gives the distance from the nearest segment centre: 140 gives 5, and 170 gives 35, which becomes
// -10. Expects a non-negative angle, as WheelAngle returns.
float SpinEngine::HighlightAngle(float w) {
    float m = std::fmod(w, 45.f);
    if (m > 22.5f) m -= 45.f;
    return m;
}

float SpinEngine::spinIndex(int index) {
    if (!isSpinAvailable()) return 0.f;
    if (auto* m = mark.get()) m->gameObject().SetActive(false);
    // Stays clear of the segment's edges: with eight segments the stop is at most 0.2 * 45 = 9
    // degrees from the centre.
    const float r = engine::Random::Spin().Range(0.3f, 0.7f);
    const float d = spinAngle(PlanOffset(index, r, WheelAngle(), divideNumber));
    // Replaces whatever callback was set before, so a caller wanting its own must assign it after
    // this call.
    onCompleted = [this] { Land(); };
    return d;
}

float SpinEngine::spinAngle(float offsetAngle) {
    if (!isSpinAvailable() || totalDistance <= 0.f) return 0.f;
    // Using one factor for time and distance keeps the authored speeds. A 1080 degree, 3 s
    // sequence with an offset of 135 gets k = 1.125, so it turns 1215 degrees in 3.375 s.
    const float k = (totalDistance + offsetAngle) / totalDistance;
    curve = backupCurve.copy();
    Scale(curve, k, k);
    time = 0.f;
    angleOffset = WheelAngle();
    duration = curve.totalDuration();
    passedSegments_ = 0;
    return duration;
}

// Leaves the easing curves alone, as copies of a sequence share them.
void SpinEngine::Scale(SequenceCurve& sequenceCurve, float timeScale, float distanceScale) {
    for (Curve& c : sequenceCurve.curves) {
        c.duration *= timeScale;
        c.distance *= distanceScale;
    }
}

void SpinEngine::Update() {
    // The frame that carries time past the duration still sets the final angle below, so the
    // callback runs on the following Update with the wheel at rest.
    if (time > duration) {
        if (onCompleted) {
            // Moved out and cleared before the call, so it runs once and may itself start another
            // turn with a new callback.
            auto done = std::move(onCompleted);
            onCompleted = nullptr;
            done();
        }
        return;
    }
    time += engine::Time::deltaTime;
    const float turned = curve.getDistance(time);
    // Set from the starting angle each time instead of added to the last one, so rounding does not
    // pile up over a turn.
    transform().SetLocalEulerAngles({0.f, 0.f, angleOffset + turned});
    // Boundaries sit half a segment either side of each segment's centre.
    const float sector = 360.f / static_cast<float>(divideNumber);
    // Counts boundaries since the start on the unwrapped angle, so it keeps rising over several
    // turns: from 0, 30 degrees gives 1 and 360 gives 8.
    const int passed = static_cast<int>(std::floor((angleOffset + turned + 0.5f * sector) / sector) -
                                        std::floor((angleOffset + 0.5f * sector) / sector));
    // Several boundaries crossed in one frame give a single callback.
    if (passed != passedSegments_) {
        passedSegments_ = passed;
        if (onSegmentPassed) onSegmentPassed();
    }
}

// Tilts the mark by the wheel's offset from the segment centre before showing it, so it never
// appears at the previous turn's angle.
void SpinEngine::Land() {
    engine::Transform* m = mark.get();
    if (!m) return;
    const glm::vec3 e = m->localEulerAngles();
    m->SetLocalEulerAngles({e.x, e.y, HighlightAngle(WheelAngle())});
    m->gameObject().SetActive(true);
}

void SpinEngine::OnDisable() {
    // Not while the scene tears down (the mark is then already out of the hierarchy).
    if (auto* m = mark.get(); m && m->gameObject().activeInHierarchy()) m->gameObject().SetActive(false);
}

}  // namespace game
