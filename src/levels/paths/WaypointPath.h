#pragma once
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "levels/AssetFault.h"

namespace game {

// A named smooth curve through authored control points (centripetal Catmull-Rom, so tight
// corners never overshoot into loops). The curve is sampled once into a polyline with running
// arc lengths, so a follower that advances by distance moves at an even speed.
// Coordinates are world units with z = 0.
class WaypointPath {
public:
    static constexpr int kSamplesPerSegment = 24;

    WaypointPath() = default;
    WaypointPath(std::string name, std::vector<glm::vec3> controlPoints, bool closed);

    // Reads {"closed": bool, "points": [[x, y], ...]}; faults name the file and field.
    // Returns nothing when a fault makes the path unusable.
    static std::optional<WaypointPath> FromJson(const nlohmann::json& j, const std::string& name,
                                                const std::string& file, AssetFaults& faults);

    const std::string& name() const { return name_; }
    bool closed() const { return closed_; }
    const std::vector<glm::vec3>& controlPoints() const { return controlPoints_; }
    const std::vector<glm::vec3>& samples() const { return samples_; }

    float length() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }
    glm::vec3 StartPoint() const;
    glm::vec3 EndPoint() const;
    // Point at arc length `distance`, clamped to [0, length] (closed paths wrap instead).
    glm::vec3 PointAt(float distance) const;
    // Unit direction of travel at arc length `distance` ((0, 1, 0) on a degenerate path).
    glm::vec3 TangentAt(float distance) const;

private:
    void Sample();
    float Wrap(float distance) const;
    std::size_t SegmentAt(float distance) const;

    std::string name_;
    std::vector<glm::vec3> controlPoints_;
    bool closed_ = false;
    std::vector<glm::vec3> samples_;
    std::vector<float> cumulative_;  // arc length at each sample
};

}  // namespace game
