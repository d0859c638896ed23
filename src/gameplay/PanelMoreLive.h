#pragma once

#include "engine/core/Behaviour.h"
#include "common/GameTypes.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class PanelGameOver;

// The continue offer after the ship is destroyed: a continue token, coins (the economy table's price) or a rewarded
// video, or decline for the game over. The offer stays until the player chooses; a tap on the
// background does nothing.
class PanelMoreLive : public engine::Behaviour {
public:
    static constexpr int kEndlessLevelCost = 3;

    engine::GameObject* goBg = nullptr;
    engine::Button* ButtonSaveMe = nullptr;
    engine::Button* btnBuyCoin = nullptr;
    engine::Button* btnShowVideo = nullptr;
    engine::Button* btnClose = nullptr;
    PanelGameOver* panelGameOver = nullptr;

    void ButtonClickSaveMe();
    void ClickBuyCoin(engine::Button* btn);
    void ClickShowVideo(engine::Button* btn);
    void MoreLive(bool param);
    void ButtonClose();
    void OnRewardVideo(REWARDSTATE result);

    // Refreshes which ways to continue are open.
    void RefreshButtons();

    void OnEnable() override;
    void Bind();

private:
    void Continues();
};

}  // namespace game
