// The six-day reward calendar. Once per calendar day the next day of the cycle can be claimed, or
// doubled by watching a rewarded video; days advance only by claiming.
#pragma once

#include <array>

#include "data/CallbackList.h"
#include "engine/core/Ref.h"
#include "shell/BasePopup.h"
#include "common/GameTypes.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class DataManager;
class PopupDaily;

// One day cell of the calendar.
class DayDaily : public engine::Behaviour {
public:
    PopupDaily* _PopupDaily = nullptr;
    int id = 0;
    engine::Text* txtDay = nullptr;
    engine::Text* txtValueName = nullptr;
    engine::Image* imgBG = nullptr;
    engine::Image* imgCoin = nullptr;
    engine::GameObject* objBorder = nullptr;
    engine::GameObject* objRecived = nullptr;

    void Init(int a_Id, PopupDaily* a_PopupDaily);
    void ShowUI();
    // Drawn as claimed: greyed with the claimed mark.
    bool claimedLook() const;
};

class PopupDaily : public BasePopup {
public:
    static PopupDaily* instance() { return s_instance.get(); }

    std::array<DayDaily*, 6> lstDayDaily{};  // in day order
    int rewardIndex = 0;                      // day waiting for a video reward
    engine::GameObject* objClose = nullptr;   // the close button (a walk-through target)

    // Opens the calendar (made from "Popups/PopupDaily" the first time); a_Id 1 also opens the
    // reward box for today.
    static void Show(int a_Id);
    void ShowUI();
    static void RefreshUI();
    void ShowPopupReward();
    void OnClaim(int a_IdDay);
    void OnWatchVideo(int a_Index);
    // Pays day a_IdDay times isX2 (coins or continue tokens) and marks today claimed, as one change;
    // false when the store refused it (nothing paid, still claimable).
    bool Receive(int a_IdDay, int isX2);
    void ButtonClose();
    static void DissMiss();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnRewardVideo(REWARDSTATE state);
    // A new day while the calendar is open: redrawn, and today's reward offered as on opening.
    void OnNewDay();
    engine::Ref<DataManager> dayStore_;  // whose day changes the calendar hears while open
    CallbackList::Token dayToken_ = 0;
    static inline engine::Ref<PopupDaily> s_instance;
};

}  // namespace game
