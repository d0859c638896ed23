#pragma once

#include "shell/ScreenRoot.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "shell/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class PanelSetting;

// The home screen: the hub from which the campaign, endless play, the hangar, the lucky spin, the
// daily reward, the purchase shop, the leaderboard, the store page and the settings are reached.
// Each time it is shown it refreshes the coins and the badges and slides its right-hand column in.
class HomeManager : public ScreenRoot {
public:
    static HomeManager* Instance() { return s_instance.get(); }

    static constexpr float kSlideFrom = 200.f;  // px right of its place
    static constexpr float kSlideTime = 0.75f;

    PanelSetting* panelSetting = nullptr;
    engine::Text* txtCoin = nullptr;
    engine::Transform* rightFrameTrans = nullptr;
    engine::GameObject* objSpin = nullptr;     // tutorial target 0
    engine::GameObject* objShop = nullptr;     // tutorial target 1
    engine::GameObject* objClassic = nullptr;  // tutorial target 2
    engine::Image* imgShip = nullptr;          // the equipped ship, on show

    // Buttons that take the pressed button play the press feedback first.
    void OnClickStart(engine::Button* btn);
    void OnClickEndless(engine::Button* btn);
    void OnClickShop(engine::Button* btn);
    void OnClickRate(engine::Button* btn);
    void OnClickMoreGame(engine::Button* btn);
    void OnClickSetting(engine::Button* btn);
    void ButtonSpin();
    void ButtonDaily();
    void ButtonShopIAP();
    void ButtonRanking();

    void ShowRedPointInButton();
    void MoveRightFrame();
    // 0 the spin button, 1 the hangar button, 2 the classic-play button; other ids do nothing.
    void SpawnTut(int id);
    void DestroyBanner();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine RefreshBadgesNextFrame();

    Subscription onCoin_;
    static inline engine::Ref<HomeManager> s_instance;
};

}  // namespace game
