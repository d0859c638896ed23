#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// The game-over panel: the score and the best score, home and restart.
class PanelGameOver : public engine::Behaviour {
public:
    static constexpr const char* TEXT_HIGH = "High Score: ";

    engine::Text* txtScore = nullptr;
    engine::Text* txtHighScore = nullptr;
    engine::Button* btnHome = nullptr;
    engine::Button* btnRestart = nullptr;

    void ClickHome(engine::Button* btn);
    void ClickRestart(engine::Button* btn);
    void Home();
    void Restart();

    void OnEnable() override;
    void Bind();
};

}  // namespace game
