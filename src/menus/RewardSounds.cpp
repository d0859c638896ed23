/*
 * Gives its object one audio source per sound, created in Awake in the order of Kind, because Play
 * uses the kind directly as an index.
 */
#include "menus/RewardSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "shell/Extensions.h"

namespace game {

void RewardSounds::Awake() {
    // Same order as Kind and as the volumes in Play: Coins is 2, so it gets the third clip and
    // volume 0.8.
    static constexpr const char* kClips[3] = {"Sounds/spin_tick", "Sounds/prize_fanfare", "Sounds/coin_shower"};
    for (int i = 0; i < 3; ++i) {
        auto* s = gameObject().AddComponent<engine::AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetLoop(false);
        s->SetClip(engine::AudioClip::FromAssets(kClips[i]));
        sources_[i] = s;
    }
}

void RewardSounds::Play(Kind kind) {
    static constexpr float kVolume[3] = {0.5f, 0.9f, 0.8f};
    const int i = static_cast<int>(kind);
    Extensions::PlayAudio(sources_[i], kVolume[i]);
}

RewardSounds* RewardSounds::On(engine::GameObject& go) {
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<RewardSounds>()) return s;
    return nullptr;
}

}  // namespace game
