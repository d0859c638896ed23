#pragma once

#include <array>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "shell/GameConfig.h"
#include "common/GameTypes.h"

namespace engine {
class Image;
}

namespace game {

class LoadingManager;
class ScreenRoot;

// Switches among the four screen roots and owns the settings the whole program reads (coin
// balance as the shell sees it, sound, music). The first manager to wake is the instance; a later
// one destroys its own object.
class GameManager : public engine::Behaviour {
public:
    // Made on demand (an object "GameManager" without scene references) when none is registered.
    static GameManager* Instance();
    static bool HasInstance();

    // Scene references.
    ScreenRoot* homeManager = nullptr;
    ScreenRoot* selectLevelManager = nullptr;
    ScreenRoot* gamePlayManager = nullptr;
    ScreenRoot* shopManager = nullptr;
    LoadingManager* loadManager = nullptr;
    std::array<engine::SpritePtr, 2> checksMusic;  // 0 off, 1 on
    std::array<engine::SpritePtr, 2> checksSound;
    GameConfig config;

    int coin = 0;
    int level = 1;
    bool sound = true;
    bool music = true;
    bool isEndless = false;

    static inline Scene scene = Scene::HOME;
    static constexpr std::string_view url = "market://details?id=";

    // Reads and applies the stored settings (at start).
    void Init();
    // Adds delta to the stored balance through the data store (kept within its coin cap) and
    // publishes it to the coin labels; a result below zero changes nothing and posts nothing.
    void ChangeCoin(int delta);
    void ChangeSound(engine::Image* check);
    void ChangeMusic(engine::Image* check);
    void ChangeState(Scene next);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GameManager> s_instance;
};

}  // namespace game
