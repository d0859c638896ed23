#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

// The high-visibility outline of an enemy shot: while the comfort setting is on, the shot's
// shape drawn twice behind it, grown by a ring of the outline colour and a dark ring around
// that. Follows the shot's picture (a pooled shot changes it) and its turn and flip.
class ShotOutline : public engine::Behaviour {
public:
    static constexpr float kRingPx = 3.f;      // the coloured ring, canvas px
    static constexpr float kDarkRingPx = 2.5f;  // the dark ring outside it

    engine::SpriteRenderer* shot = nullptr;  // the shot's picture

    // Adds the outline to the shot drawn by `picture` (on the shot's object or a child).
    static ShotOutline* Add(engine::SpriteRenderer* picture);

    void LateUpdate() override;

private:
    void Build();
    void Show(bool on);
    engine::SpriteRenderer* rings_[2] = {nullptr, nullptr};  // coloured, dark
    engine::SpritePtr source_;
    bool shown_ = false;
};

}  // namespace game
