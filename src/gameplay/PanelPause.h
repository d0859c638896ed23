#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

// The pause panel: resume, restart, leave to the home screen, and the sound and music toggles.
class PanelPause : public engine::Behaviour {
public:
    engine::Image* checkSound = nullptr;
    engine::Image* checkMusic = nullptr;
    engine::Button* btnResume = nullptr;
    engine::Button* btnAgain = nullptr;
    engine::Button* btnMenu = nullptr;
    engine::Button* btnSound = nullptr;
    engine::Button* btnMusic = nullptr;

    void ClickResume(engine::Button* btn);
    void ClickAgain(engine::Button* btn);
    void ClickMenu(engine::Button* btn);
    void ClickSound(engine::Button* btn);
    void ClickMusic(engine::Button* btn);

    // The actions behind the buttons (after the press feedback).
    void Resume();
    void Again();
    void Menu();

    void OnEnable() override;
    // Binds the buttons' clicks to the operations above.
    void Bind();
};

}  // namespace game
