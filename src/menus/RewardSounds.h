// The lucky wheel's and the rewards' own sounds, on sources of the object they sit on.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class RewardSounds : public engine::Behaviour {
public:
    enum class Kind { Tick, Fanfare, Coins };
    // Plays unless the stored sound setting is off.
    void Play(Kind kind);
    // The sounds on `go` or its parents (null when none).
    static RewardSounds* On(engine::GameObject& go);

    void Awake() override;

private:
    engine::AudioSource* sources_[3] = {};
};

}  // namespace game
