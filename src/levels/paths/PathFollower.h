#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "levels/paths/WaypointPath.h"

namespace game {

// Moves its object along a waypoint path at a constant speed (units per second of game time).
// The path is in world coordinates; the object's world position is set each frame, so it may
// sit under a moving parent. A looping follower starts over at the end (closed paths run on
// seamlessly); a non-looping one stops there and calls onPathEnd once.
class PathFollower : public engine::Behaviour {
public:
    std::shared_ptr<const WaypointPath> path;
    float speed = 1.f;
    bool loop = false;
    // Turn about z so that `forwardAxis` (local) points along the direction of travel.
    bool faceForward = false;
    glm::vec2 forwardAxis{0.f, -1.f};
    // Called when a non-looping follower reaches the end (and on each lap of a looping one via
    // onLap). The follower is already stopped when it runs.
    std::function<void(PathFollower&)> onPathEnd;
    std::function<void(PathFollower&)> onLap;

    // Starts at the beginning of the named path; false (and stopped) when no such path exists.
    bool Follow(std::string_view name, float speed, bool loop);
    void Follow(std::shared_ptr<const WaypointPath> path, float speed, bool loop);
    void Stop() { moving_ = false; }
    bool isMoving() const { return moving_; }
    float distance() const { return distance_; }
    int laps() const { return laps_; }
    // Advances by `dt` seconds (Update does this with the frame's game time).
    void Advance(float dt);

    void Update() override;
    void OnDisable() override { moving_ = false; }

private:
    void Place();

    float distance_ = 0.f;
    int laps_ = 0;
    bool moving_ = false;
};

}  // namespace game
