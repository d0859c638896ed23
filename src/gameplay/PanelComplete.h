#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

// The victory panel: pays half the score, keeps the best score, unlocks the next level, and
// leads home, to the next level or into a new attempt.
class PanelComplete : public engine::Behaviour {
public:
    static constexpr const char* TEXT_HIGH = "High Score: ";
    static constexpr const char* TEXT_COIN = "Coin: ";
    static constexpr int kRateEvery = 5;

    engine::Text* txtScore = nullptr;
    engine::Text* txtHighScore = nullptr;
    engine::Text* txtCoin = nullptr;
    engine::Button* btnHome = nullptr;
    engine::Button* btnNext = nullptr;
    engine::Button* btnRestart = nullptr;
    std::vector<engine::Image*> imgStars;  // lit up to the stars earned, the rest greyed
    int stars = 3;
    engine::SpritePtr starOn, starOff;

    void ClickHome(engine::Button* btn);
    void ClickNext(engine::Button* btn);
    void ClickRestart(engine::Button* btn);
    void ShowRateApp(std::function<void()> action);

    void Home();
    void Next();
    void Restart();

    void OnEnable() override;
    void Bind();
};

}  // namespace game
