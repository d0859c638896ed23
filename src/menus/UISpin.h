// The lucky spin: a full screen with an eight-segment prize wheel. One free spin a day, any number
// for 300 coins or for a watched video; the prize is drawn before the wheel moves, the wheel lands
// on it and the reward box offers it, doubled by a video if the player likes.
#pragma once

#include <array>
#include <functional>

#include "data/CallbackList.h"
#include "engine/core/Catalogue.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "shell/BaseScreen.h"
#include "common/GameTypes.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class DataManager;
class SpinEngine;
class SpinRewardController;
class UISpin;
class CountdownController;

// The link between the screen and the wheel.
class SpinController : public engine::Behaviour {
public:
    UISpin* _UISpin = nullptr;
    SpinEngine* engine = nullptr;      // found on the same object when created
    engine::GameObject* result = nullptr;  // hidden when created

    // Draws a segment and turns the wheel onto it; after the turn the reward box opens. The turn's
    // length, or 0 (nothing started) while the wheel is busy.
    float spin();
    void applyReward(int index);
    int lastIndex() const { return lastIndex_; }

    void Awake() override;

private:
    engine::Routine ApplyAfter(float seconds, int index);
    int lastIndex_ = -1;
};

// The three spin buttons.
class SpinRewardController : public engine::Behaviour {
public:
    UISpin* _UISpin = nullptr;
    SpinController* spin = nullptr;
    engine::Button* freeSpinButton = nullptr;
    engine::Button* videoSpinButton = nullptr;
    engine::Button* coinSpinButton = nullptr;
    float durationScaleButton = 0.2f;
    bool isWatchVideoSpin = false;

    static constexpr double kReminderDelay = 86400.0;
    static constexpr const char* kReminderTitle = N_("Vexar Raid");
    static constexpr const char* kReminderBody = N_("Combe back game to lucky spin now!!!");

    void Init();
    void freeSpin();
    void coinSpin();
    void videoSpin();
    void Video_Spin();
    void UpdateButton();
    void PushNotification(const std::string& title, const std::string& body, double time);

private:
    // Steps shared by the three kinds once their own condition holds; false when nothing started.
    bool StartSpin(int analyticsId);
    engine::Routine UpdateButtonAfter(float seconds, bool clearVideoFlag);
};

class UISpin : public BaseScreen {
public:
    SpinRewardController* _SpinRWControl = nullptr;
    engine::GameObject* btnBackObj = nullptr;
    bool isSpining = false;
    bool isFreeSpin = false;
    engine::Text* coinText = nullptr;
    std::array<engine::Image*, 8> imgIcon{};
    std::array<engine::Text*, 8> txtName{};
    // The wheel's geometry in its own px (centre origin), for laying a segment's label and icon.
    static constexpr float kWheelHalf = 280.f;
    static constexpr float kLabelMax = 226.f;  // the label stays inside this radius (the pegs' ring)
    static constexpr float kHubClear = 66.f;   // and the icon outside this one (the hub)
    static constexpr float kLabelRadius = 190.f, kIconRadius = 134.f;  // where they sit when there is room
    static constexpr float kLabelGap = 6.f;                            // px between label and icon
    static constexpr int kLabelSize = 24, kLabelMinSize = 16;
    // Puts segment `index`'s label as far out as the ring lets it and its icon inward of the label,
    // clear of it and of the hub; a label too long for that shrinks.
    void LayOutSegment(size_t index);
    int rewardIndex = 0;

    // Shown while the free spin is used: the time until tomorrow's.
    engine::GameObject* objNextFree = nullptr;
    engine::Text* txtNextFree = nullptr;
    // Flicks as segments pass.
    engine::Transform* trnPointer = nullptr;

    void Init() override;
    void ShowUI();
    // The draw: a segment by the fixed chances (or "x1000" while the walk-through runs).
    int ReturnRewardIndex();
    // Segment for a uniform draw r in 0..999.
    static int IndexForDraw(int r);
    void ShowReward(int a_Index);
    void OnClaim(int a_Index);
    void OnWathVideo(int a_Index);
    // Pays segment a_Index times isX2 as one change of the player's data; false when the store
    // refused it (nothing paid, the prize still waits).
    bool Receive(int a_Index, int isX2);
    bool RotateBy_Coin();
    void SetActiveBtnBack(bool active);
    void BtnBackClick();

    // The tick and flash of a segment passing the pointer.
    void OnSegmentPassed();

    // Shows the time left until tomorrow's free spin while today's is used.
    void StartNextFreeCountdown();

    void OnShow() override;
    void OnHide() override;

private:
    void OnRewardVideo(REWARDSTATE state);
    void OnNextFreeDue();
    // The free spin, its countdown and the buttons as the store has them now.
    void ShowDayState();
    bool rewardOpen_ = false;  // a prize waits in the reward box
    engine::Ref<DataManager> dayStore_;  // whose day changes this screen hears while shown
    CallbackList::Token dayToken_ = 0;
};

}  // namespace game
