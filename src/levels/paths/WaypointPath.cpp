/*
 * Turns control points into a dense polyline with a running arc length per sample, then answers
 * position and direction queries by distance along it. The constructor flattens z and runs Sample
 * once; after that, PointAt and TangentAt bring the distance into range with Wrap and find the
 * polyline piece with SegmentAt. FromJson checks the data before it builds a path. The queries
 * rely on samples_ and cumulative_ having equal size and on the arc lengths never decreasing.
 */
#include "levels/paths/WaypointPath.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace game {

namespace {

// Centripetal parametrisation (alpha 0.5) of one segment p1 -> p2.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                     float u) {
    // A knot advances by the square root of the chord, so a chord of 4 adds 2. The floor keeps
    // coincident neighbours from giving equal knots, which would divide by zero below.
    auto knot = [](float t, const glm::vec3& a, const glm::vec3& b) {
        float d = glm::length(b - a);
        return t + std::max(std::sqrt(d), 1e-4f);
    };
    float t0 = 0.f;
    float t1 = knot(t0, p0, p1);
    float t2 = knot(t1, p1, p2);
    float t3 = knot(t2, p2, p3);
    // u from 0 to 1 covers only t1 to t2, so the curve runs from p1 to p2; p0 and p3 just shape
    // it.
    float t = t1 + (t2 - t1) * u;
    glm::vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
    glm::vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
    glm::vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
    glm::vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    glm::vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

}  // namespace

WaypointPath::WaypointPath(std::string name, std::vector<glm::vec3> controlPoints, bool closed)
    : name_(std::move(name)), controlPoints_(std::move(controlPoints)), closed_(closed) {
    for (auto& p : controlPoints_) p.z = 0.f;
    Sample();
}

std::optional<WaypointPath> WaypointPath::FromJson(const nlohmann::json& j, const std::string& name,
                                                   const std::string& file, AssetFaults& faults) {
    auto fault = [&](std::string field, std::string message) {
        faults.push_back({file, 0, std::move(field), std::move(message)});
    };
    if (!j.is_object()) {
        fault("", "expected an object with \"points\" and \"closed\"");
        return std::nullopt;
    }
    bool closed = false;
    if (auto it = j.find("closed"); it != j.end()) {
        // A wrong type is reported but does not reject the file: the path loads as an open one.
        if (!it->is_boolean())
            fault("closed", "expected true or false");
        else
            closed = it->get<bool>();
    }
    auto it = j.find("points");
    if (it == j.end() || !it->is_array()) {
        fault("points", "expected a list of [x, y] control points");
        return std::nullopt;
    }
    std::vector<glm::vec3> pts;
    bool ok = true;
    // Goes on after a bad point, so that one load reports all of them.
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& p = (*it)[i];
        // A third coordinate is accepted and must be finite, but it is dropped, since z stays 0.
        bool good = p.is_array() && p.size() >= 2 && p.size() <= 3;
        for (std::size_t k = 0; good && k < p.size(); ++k)
            good = p[k].is_number() && std::isfinite(p[k].get<double>());
        if (!good) {
            fault("points[" + std::to_string(i) + "]", "expected [x, y] with two finite numbers");
            ok = false;
            continue;
        }
        pts.emplace_back(p[0].get<float>(), p[1].get<float>(), 0.f);
    }
    // The count is judged only when all points were good; otherwise skipped points would add a
    // misleading fault.
    if (ok && pts.size() < 2) {
        fault("points", "needs at least two control points");
        ok = false;
    }
    if (ok && closed && pts.size() < 3) {
        fault("points", "a closed path needs at least three control points");
        ok = false;
    }
    if (!ok) return std::nullopt;
    WaypointPath path(name, std::move(pts), closed);
    // Known only after sampling, as two or more valid points may still lie on one spot.
    if (path.length() <= 1e-4f) {
        fault("points", "the control points all coincide; the path has no length");
        return std::nullopt;
    }
    return path;
}

// Each segment adds 24 samples after the shared first one: four control points give 73 samples
// when open (3 segments) and 97 when closed (4 segments, the last returning to the first point).
void WaypointPath::Sample() {
    samples_.clear();
    cumulative_.clear();
    const auto& c = controlPoints_;
    const std::size_t n = c.size();
    if (n == 0) return;
    if (n == 1) {
        samples_.push_back(c[0]);
        cumulative_.push_back(0.f);
        return;
    }
    auto at = [&](long i) -> glm::vec3 {
        long m = static_cast<long>(n);
        // % keeps the sign in C++, hence the second one: with 4 points, index -1 becomes (-1 + 4)
        // % 4 = 3.
        if (closed_) return c[static_cast<std::size_t>(((i % m) + m) % m)];
        // Open ends: mirror the neighbour so the curve leaves the end along the first chord.
        if (i < 0) return c[0] * 2.f - c[1];
        // The same mirroring at the far end: neighbours at x = 2 and x = 5 give a phantom point at
        // x = 8.
        if (i >= m) return c[n - 1] * 2.f - c[n - 2];
        return c[static_cast<std::size_t>(i)];
    };
    const long segments = closed_ ? static_cast<long>(n) : static_cast<long>(n) - 1;
    samples_.push_back(c[0]);
    for (long s = 0; s < segments; ++s) {
        glm::vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            float u = static_cast<float>(k) / kSamplesPerSegment;
            // A repeated control point yields a run of equal samples, and so the zero-length
            // pieces that the queries have to handle.
            glm::vec3 p = glm::length(p2 - p1) < 1e-6f ? p2 : CatmullRom(p0, p1, p2, p3, u);
            if (k == kSamplesPerSegment) p = p2;  // land exactly on the control point
            p.z = 0.f;
            samples_.push_back(p);
        }
    }
    cumulative_.resize(samples_.size());
    cumulative_[0] = 0.f;
    for (std::size_t i = 1; i < samples_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(samples_[i] - samples_[i - 1]);
}

glm::vec3 WaypointPath::StartPoint() const { return samples_.empty() ? glm::vec3(0.f) : samples_.front(); }
glm::vec3 WaypointPath::EndPoint() const { return samples_.empty() ? glm::vec3(0.f) : samples_.back(); }

// On a closed path of length 10, a distance of 23 becomes 3, and -3 becomes 7, because fmod keeps
// the sign. Exactly 10 becomes 0 there, while an open path stays at its end.
float WaypointPath::Wrap(float distance) const {
    float len = length();
    if (len <= 0.f) return 0.f;
    if (closed_) {
        float d = std::fmod(distance, len);
        return d < 0.f ? d + len : d;
    }
    return std::clamp(distance, 0.f, len);
}

// Returns the index of the piece's end sample, so callers may read index - 1. With arc lengths 0,
// 2, 5, a distance of 3 gives 2; a distance of 5 runs past the last entry and is clamped back to
// 2. Needs at least two samples, which both callers check.
std::size_t WaypointPath::SegmentAt(float d) const {
    // First sample whose arc length exceeds d; the segment ends there.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    std::size_t hi = static_cast<std::size_t>(it - cumulative_.begin());
    return std::clamp<std::size_t>(hi, 1, samples_.size() - 1);
}

glm::vec3 WaypointPath::PointAt(float distance) const {
    if (samples_.size() < 2) return StartPoint();
    float d = Wrap(distance);
    std::size_t hi = SegmentAt(d);
    float a = cumulative_[hi - 1], b = cumulative_[hi];
    // Between arc lengths 2 and 5, a distance of 3 gives t = 1/3. A zero-length piece gives 0
    // instead of a division by zero.
    float t = b > a ? (d - a) / (b - a) : 0.f;
    return samples_[hi - 1] + (samples_[hi] - samples_[hi - 1]) * std::clamp(t, 0.f, 1.f);
}

// The direction is that of the whole polyline piece, so it changes in small steps from piece to
// piece and not continuously.
glm::vec3 WaypointPath::TangentAt(float distance) const {
    if (samples_.size() < 2 || length() <= 0.f) return {0.f, 1.f, 0.f};
    std::size_t hi = SegmentAt(Wrap(distance));
    // Skip zero-length pieces (coincident samples).
    for (std::size_t k = hi; k < samples_.size(); ++k) {
        glm::vec3 d = samples_[k] - samples_[k - 1];
        if (glm::length(d) > 1e-6f) return glm::normalize(d);
    }
    // Only coincident samples lie ahead, so the last real direction before them is used.
    for (std::size_t k = hi; k >= 1; --k) {
        glm::vec3 d = samples_[k] - samples_[k - 1];
        if (glm::length(d) > 1e-6f) return glm::normalize(d);
    }
    return {0.f, 1.f, 0.f};
}

}  // namespace game
