#pragma once

#include <array>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// One level button of the level map, with the segment that joins it to the previous level.
class ButtonLevel : public engine::Behaviour {
public:
    enum class State { Locked, Open, Current };

    // The segment: a thin strip laid from point 0 to point 1 (world positions, z ignored).
    engine::RectTransform* line = nullptr;
    engine::Text* txtLevel = nullptr;       // the level number
    engine::GameObject* objLock = nullptr;  // the padlock of a locked level
    float lineWidth = 8.f;                  // px
    // The level's best result; all hidden while the level has not been won.
    std::array<engine::Image*, 3> imgStars{};

    void SetLine(const glm::vec3& point0, const glm::vec3& point1);
    const glm::vec3& GetPosition(int index) const { return points_[index == 0 ? 0 : 1]; }

    // The face of the button for its state (sprites: locked, open, current).
    void SetState(State state, const std::array<engine::SpritePtr, 3>& sprites);
    State state() const { return state_; }
    // Shows `stars` of the three lit (faces: lit, unlit); 0 hides them.
    void SetStars(int stars, const engine::SpritePtr& on, const engine::SpritePtr& off);
    int stars() const { return stars_; }

private:
    std::array<glm::vec3, 2> points_{};
    State state_ = State::Locked;
    int stars_ = 0;
};

}  // namespace game
