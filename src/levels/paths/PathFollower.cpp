/*
 * Carries an object along a waypoint path by distance travelled. Follow sets the path and resets
 * progress, Update feeds frame time to Advance, and Place turns the distance into a position and,
 * if wanted, a heading.
 */
#include "levels/paths/PathFollower.h"

#include <cmath>
#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "levels/paths/PathRegistry.h"

namespace game {

bool PathFollower::Follow(std::string_view name, float newSpeed, bool newLoop) {
    auto p = PathRegistry::Find(name);
    if (!p) {
        spdlog::error("PathFollower on '{}': no waypoint path named '{}'", gameObject().name(),
                      PathRegistry::Trim(name));
        moving_ = false;
        return false;
    }
    Follow(std::move(p), newSpeed, newLoop);
    return true;
}

void PathFollower::Follow(std::shared_ptr<const WaypointPath> p, float newSpeed, bool newLoop) {
    path = std::move(p);
    speed = newSpeed;
    loop = newLoop;
    distance_ = 0.f;
    laps_ = 0;
    moving_ = path != nullptr;
    // Puts the object at the path's start at once, without waiting for the next Update.
    if (moving_) Place();
}

void PathFollower::Update() {
    if (moving_) Advance(engine::Time::deltaTime);
}

void PathFollower::Advance(float dt) {
    if (!moving_ || !path) return;
    const float len = path->length();
    if (len <= 0.f || speed <= 0.f) {
        Place();
        return;
    }
    distance_ += speed * dt;
    if (distance_ >= len) {
        if (loop) {
            // Keeps the overshoot: on a path of length 10, reaching 10.5 continues at 0.5.
            distance_ = std::fmod(distance_, len);
            ++laps_;
            Place();
            if (onLap) onLap(*this);
            return;
        }
        distance_ = len;
        Place();
        // Cleared before the callback, so onPathEnd can call Follow and the new motion stays on.
        moving_ = false;
        if (onPathEnd) onPathEnd(*this);
        return;
    }
    Place();
}

void PathFollower::Place() {
    auto& t = transform();
    t.SetPosition(path->PointAt(distance_));
    if (faceForward) {
        glm::vec3 dir = path->TangentAt(distance_);
        float want = std::atan2(dir.y, dir.x);
        float axis = std::atan2(forwardAxis.y, forwardAxis.x);
        // Subtracting the axis angle aligns forwardAxis with the path: axis (0, 1) heading along
        // (1, 0) gives -90 degrees.
        t.SetEulerAngles({0.f, 0.f, glm::degrees(want - axis)});
    }
}

}  // namespace game
