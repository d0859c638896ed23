#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

// The settings panel of the home screen: the sound and music toggles, each drawn by its own
// image (the on or off sprite of GameManager::checksSound / checksMusic).
class PanelSetting : public engine::Behaviour {
public:
    engine::Image* checkSound = nullptr;
    engine::Image* checkMusic = nullptr;

    // Flip the setting; the pressed button's image shows the new state.
    void ClickSound(engine::Button* btn);
    void ClickMusic(engine::Button* btn);
    // Press feedback, then the panel closes.
    void ClickExit(engine::Button* btn);

    // The toggles show the current settings each time the panel opens.
    void OnEnable() override;

    // The online leaderboard's switch: sends runs to the score server and shows its boards, or
    // keeps everything on this machine. Without a server (none ever named) it says so.
    engine::Button* btnOnline = nullptr;
    engine::Text* txtOnline = nullptr;
    void ClickOnline();
    void ShowOnline();
};

}  // namespace game
