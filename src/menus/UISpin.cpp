/*
 * Takes a prize wheel from a button press to the payout. A handler in SpinRewardController checks
 * its own condition and calls StartSpin, which locks the screen and has SpinController draw a
 * segment and turn the wheel. When the turn's time is up UISpin offers the prize, and a claim or a
 * watched video pays it through Receive. The flags isSpining, isFreeSpin and rewardOpen_ on UISpin
 * link these steps; the buttons are drawn from the first two, so UpdateButton has to follow a
 * change to either.
 */
#include "menus/UISpin.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "data/DataManager.h"
#include "data/Economy.h"
#include "data/Strs.h"
#include "engine/core/Catalogue.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "menus/CountdownController.h"
#include "menus/PopupReward.h"
#include "menus/RewardServices.h"
#include "menus/RewardSounds.h"
#include "menus/SpinEngine.h"
#include "menus/TutHooks.h"
#include "services/AnalyticsManager.h"

namespace game {

namespace {
// The segment in neither pay list below: Receive stores nothing for it, and ShowReward passes no
// video callback, as there is nothing to double.
constexpr int kGoodLuck = 4;
constexpr int kTutorialPrize = 3;  // "x1000"

// These two lists and kGoodLuck split the indices 0 to 7 between them. A reordered prize table
// needs all three changed together, or a token amount would be paid as coins.
bool PaysTokens(int i) { return i == 1 || i == 6; }
bool PaysCoins(int i) { return i == 0 || i == 2 || i == 3 || i == 5 || i == 7; }
}  // namespace

// ---- SpinController ----

void SpinController::Awake() {
    if (!engine) engine = gameObject().GetComponent<SpinEngine>();
    if (result) result->SetActive(false);
}

// The segment is drawn first and the engine is then told to stop on it. The index is recorded and
// the reward scheduled only after a positive length comes back, so a refused turn leaves no prize
// pending.
float SpinController::spin() {
    if (!engine || !engine->isSpinAvailable() || !_UISpin) return 0.f;
    const int index = _UISpin->ReturnRewardIndex();
    const float d = engine->spinIndex(index);
    if (d <= 0.f) return 0.f;
    lastIndex_ = index;
    StartRoutine(ApplyAfter(d, index));
    return d;
}

// The reward follows elapsed time, not a signal from the wheel, so the length that spinIndex
// returns has to cover the whole turn. The index travels with the routine and stays that of this
// turn.
engine::Routine SpinController::ApplyAfter(float seconds, int index) {
    co_await engine::WaitForSeconds{seconds};
    applyReward(index);
}

void SpinController::applyReward(int index) {
    if (_UISpin) _UISpin->ShowReward(index);
}

// ---- SpinRewardController ----

void SpinRewardController::Init() {
    UpdateButton();
    tut::PointAt(freeSpinButton ? &freeSpinButton->gameObject() : nullptr);
}

// analyticsId also tells the kind of spin: 0 free, 1 coins, 2 video. Only 0 is charged here;
// coinSpin takes the price before the call, and Video_Spin is reached once a video is done.
bool SpinRewardController::StartSpin(int analyticsId) {
    if (!_UISpin || !spin) return false;
    // Raised before anything is drawn, because the free, coin and finished-video handlers test it
    // to refuse a second spin. Each failing return below has to undo this and the hidden back
    // button.
    _UISpin->isSpining = true;
    _UISpin->SetActiveBtnBack(false);
    if (analyticsId == 0) {
        DataManager* dm = DataManager::Instance();
        // A free spin the store could not mark as used is not given.
        if (!dm || !rewards::Atomically([dm] { dm->SetRotateFreeSpin(); })) {
            _UISpin->isSpining = false;
            _UISpin->SetActiveBtnBack(true);
            return false;
        }
        // Read back from the store, so the countdown started next and the buttons go by what was
        // saved.
        _UISpin->isFreeSpin = dm->spin.rotateFree;
        _UISpin->StartNextFreeCountdown();
    }
    const float d = spin->spin();
    if (d <= 0.f) {
        // The wheel could not turn: nothing is under way.
        _UISpin->isSpining = false;
        _UISpin->SetActiveBtnBack(true);
        UpdateButton();
        return false;
    }
    UpdateButton();
    if (auto* am = AnalyticsManager::Instance()) am->LogSpin(analyticsId);
    StartRoutine(UpdateButtonAfter(d, analyticsId == 2));
    return true;
}

engine::Routine SpinRewardController::UpdateButtonAfter(float seconds, bool clearVideoFlag) {
    co_await engine::WaitForSecondsRealtime{seconds};
    UpdateButton();
    // OnRewardVideo tells a spin video from a doubling one by this flag alone. Lowering it makes
    // the next finished video count towards the prize.
    if (clearVideoFlag) isWatchVideoSpin = false;
}

void SpinRewardController::freeSpin() {
    // Only the day's free spin is free: a press when it is used starts nothing.
    if (_UISpin && !_UISpin->isSpining && _UISpin->isFreeSpin) {
        if (StartSpin(0))
            if (TutManager* t = TutManager::instance(); t && t->IsTut()) t->HideDes();
    }
    PushNotification(kReminderTitle, kReminderBody, kReminderDelay);
}

void SpinRewardController::coinSpin() {
    // RotateBy_Coin has to be the last test, since it takes the price: a press during a turn must
    // be turned away before that.
    if (!_UISpin || _UISpin->isSpining || !_UISpin->RotateBy_Coin()) return;
    StartSpin(1);
}

// Only raises the flag and asks for a video. The wheel starts later, when OnRewardVideo receives
// DONE and calls Video_Spin.
void SpinRewardController::videoSpin() {
    isWatchVideoSpin = true;
    rewards::ShowVideoReward();
}

void SpinRewardController::Video_Spin() {
    if (!_UISpin || _UISpin->isSpining) return;
    StartSpin(2);
}

void SpinRewardController::UpdateButton() {
    if (!_UISpin) return;
    const bool spinning = _UISpin->isSpining, free = _UISpin->isFreeSpin;
    auto show = [this](engine::Button* b, bool on, bool usable) {
        if (!b) return;
        engine::Transform& t = b->transform();
        // Stops a scale still running from an earlier call, which would otherwise pull the button
        // towards its old size.
        engine::Tweens::Kill(&t);
        engine::Tweens::Scale(t, on ? 1.f : 0.f, durationScaleButton).SetUpdate(true);
        // A hidden button is only scaled to 0 and its object stays active, so presses have to be
        // switched off as well.
        b->SetInteractable(on && usable);
    };
    // Too few coins: the coin spin shows greyed and a press does nothing.
    const DataManager* dm = DataManager::Instance();
    const bool affordable = dm && dm->coin >= Economy::Get().spinPrice;
    // During a turn all three are hidden. At rest the free and video buttons show while the free
    // spin is left, and the video and coin buttons once it is used.
    show(freeSpinButton, !spinning && free, true);
    show(videoSpinButton, !spinning, true);
    show(coinSpinButton, !spinning && !free, affordable);
}

void SpinRewardController::PushNotification(const std::string& title, const std::string& body, double time) {
    rewards::ScheduleNotification(title, body, time);
}

// ---- UISpin ----

void UISpin::Init() {
    BaseScreen::Init();
    isSpining = false;
    rewardOpen_ = false;
    DataManager* dm = DataManager::Instance();
    // Has to be set before the controller's Init and StartNextFreeCountdown below, which both go
    // by it.
    isFreeSpin = dm && dm->spin.rotateFree;
    SetActiveBtnBack(true);
    ShowUI();
    if (_SpinRWControl) _SpinRWControl->Init();
    if (dm) {
        if (coinText) coinText->SetText(std::to_string(dm->GetCoin()));
        dm->ShowCoin();
    }
    StartNextFreeCountdown();
}

void UISpin::ShowUI() {
    const DataManager* dm = DataManager::Instance();
    if (!dm) return;
    // The loop runs over the store's table but indexes arrays of eight, so spinReward must not
    // hold more than eight entries.
    for (size_t i = 0; i < dm->spinReward.size(); ++i) {
        if (imgIcon[i]) {
            imgIcon[i]->SetSprite(engine::UiBuilder::LoadSprite(dm->spinReward[i].pathIcon));
            imgIcon[i]->SetNativeSize();
        }
        if (txtName[i]) txtName[i]->SetText(dm->spinReward[i].name);
        // Comes last because it measures the label's text and the icon's native size, which the
        // lines above have just set.
        LayOutSegment(i);
    }
}

void UISpin::LayOutSegment(size_t index) {
    engine::Text* label = txtName[index];
    engine::Image* icon = imgIcon[index];
    if (!label || !icon) return;
    auto* lrt = label->gameObject().GetComponent<engine::RectTransform>();
    auto* irt = icon->gameObject().GetComponent<engine::RectTransform>();
    if (!lrt || !irt) return;
    // Segment i lies i x 45 degrees clockwise of the top. Labels are drawn upright; an icon turns
    // with its segment, so a circle round it bounds it at any angle.
    const float angle = glm::radians(45.f * static_cast<float>(index));
    // The unit vector from the wheel's centre to the segment: index 0 gives (0, 1), straight up,
    // and index 2, at 90 degrees, gives (1, 0), to the right.
    const glm::vec2 u{std::sin(angle), std::cos(angle)};
    const glm::vec2 iconSize = irt->size() * irt->transform().localScale().x;
    const float iconRadius = 0.5f * std::max(iconSize.x, iconSize.y);
    float labelR = kLabelRadius, iconR = kIconRadius;
    // Tries 24, 22, 20, 18 and 16 px and stops at the first size that leaves kLabelGap between
    // label and icon. If none does, the 16 px layout stands.
    for (int px = kLabelSize; px >= kLabelMinSize; px -= 2) {
        label->fontSize = px;
        const glm::vec2 half = label->PreferredSize() * 0.5f + glm::vec2(label->outlineWidth);
        // As far out as kLabelRadius, with the box's farthest corner inside the ring.
        labelR = kLabelRadius;
        // Distance from the centre to the box's outermost corner. For a top label with half size
        // (120, 15), radius 190 gives the corner (120, 205) at about 237, beyond 226, so the label
        // moves in to 176, where it is about 225.6.
        auto farthest = [&](float r) { return glm::length(glm::abs(u * r) + half); };
        while (labelR > 0.f && farthest(labelR) > kLabelMax) labelR -= 1.f;
        // The icon inward until its circle clears the label's box.
        auto clearance = [&](float r) {
            // Per axis, the distance between the centres less the box's half size, cut at 0, leads
            // to the nearest point of the box. With the label at 190, half size (60, 15) and the
            // icon at 134, that is (0, 41); an icon radius of 30 leaves 11. A negative result
            // means an overlap.
            const glm::vec2 d = glm::max(glm::abs(u * r - u * labelR) - half, glm::vec2(0.f));
            return glm::length(d) - iconRadius;
        };
        // Each font size starts again from the preferred radius, since a smaller label may no
        // longer push the icon inward.
        iconR = kIconRadius;
        while (iconR - iconRadius > kHubClear && clearance(iconR) < kLabelGap) iconR -= 1.f;
        if (clearance(iconR) >= kLabelGap) break;
    }
    // Both are children of the segment, anchored at its top edge, the wheel's rim.
    lrt->SetAnchoredPosition({0.f, labelR - kWheelHalf});
    // Radii count from the centre but the anchor is on the rim, hence the subtraction: an icon at
    // 134 gets 134 - 280 = -146.
    irt->SetAnchoredPosition({0.f, iconR - kWheelHalf});
}

int UISpin::IndexForDraw(int r) { return Economy::Get().SegmentForDraw(r); }

int UISpin::ReturnRewardIndex() {
    // The walk-through always wins the big prize.
    if (tut::Running()) return kTutorialPrize;
    return IndexForDraw(engine::Random::Spin().Range(0, 1000));
}

void UISpin::ShowReward(int a_Index) {
    isSpining = false;
    const DataManager* dm = DataManager::Instance();
    // An index outside the table opens no box, but the back button and the spin buttons below
    // still return, so the screen is not left locked.
    if (dm && a_Index >= 0 && a_Index < static_cast<int>(dm->spinReward.size())) {
        const SpinReward& prize = dm->spinReward[static_cast<size_t>(a_Index)];
        // Raised before the box opens, because Receive pays nothing while it is down.
        rewardOpen_ = true;
        if (a_Index == kGoodLuck)
            PopupReward::Show(true, Strs::strReward, prize.pathIcon, prize.name, [this] { OnClaim(kGoodLuck); }, nullptr,
                              N_("Ok"));
        else
            PopupReward::Show(false, Strs::strReward, prize.pathIcon, prize.name, [this, a_Index] { OnClaim(a_Index); },
                              [this, a_Index] { OnWathVideo(a_Index); }, "Claim");
    }
    SetActiveBtnBack(true);
    if (_SpinRWControl) _SpinRWControl->UpdateButton();
}

void UISpin::OnClaim(int a_Index) {
    // A prize the store could not take stays offered.
    if (!Receive(a_Index, 1)) return;
    PopupReward::DissMiss();
    tut::PointAt(btnBackObj);
}

void UISpin::OnWathVideo(int a_Index) {
    // Kept for OnRewardVideo, which is handed only a state and has to know which prize to double.
    rewardIndex = a_Index;
    rewards::ShowVideoReward();
}

// True means the box may close, not that something was paid: it also covers a prize already taken,
// an index outside the table and the segment that pays nothing.
bool UISpin::Receive(int a_Index, int isX2) {
    // A prize is paid once: the claim or its doubling, whichever comes first.
    if (!rewardOpen_) return true;
    DataManager* dm = DataManager::Instance();
    if (!dm || a_Index < 0 || a_Index >= static_cast<int>(dm->spinReward.size())) {
        rewardOpen_ = false;
        return true;
    }
    // isX2 is a plain factor, 1 for a claim and 2 after a video, so a value of 1000 pays 1000 or
    // 2000.
    const int amount = dm->spinReward[static_cast<size_t>(a_Index)].value * isX2;
    bool stored = true;
    if (PaysCoins(a_Index)) {
        stored = rewards::Atomically([&] { dm->AddCoin(amount); });
        if (stored)
            if (auto* s = RewardSounds::On(gameObject())) s->Play(RewardSounds::Kind::Coins);
    } else if (PaysTokens(a_Index)) {
        stored = rewards::Atomically([&] { dm->AddSaveMe(amount); });
    }
    if (!stored) {
        if (coinText) coinText->SetText(std::to_string(dm->coin));
        // rewardOpen_ stays up on this path, so the same prize can be claimed again.
        return false;
    }
    rewardOpen_ = false;
    // Coins just won may cover the price of a coin spin, so its greyed state is worked out again.
    if (_SpinRWControl && !isSpining) _SpinRWControl->UpdateButton();
    return true;
}

bool UISpin::RotateBy_Coin() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return false;
    bool paid = false;
    // The lambda writes CheckEnoughCoin's answer into paid, and the right side of && reads it
    // after Atomically has returned. The result is true only when there were enough coins and the
    // change was also stored.
    paid = rewards::Atomically([&] { paid = dm->CheckEnoughCoin(Economy::Get().spinPrice); }) && paid;
    if (!paid && coinText) coinText->SetText(std::to_string(dm->coin));
    // Every coin label shows the price taken, not only this screen's.
    if (paid) dm->ShowCoin();
    return paid;
}

void UISpin::SetActiveBtnBack(bool active) {
    if (btnBackObj) btnBackObj->SetActive(active);
}

void UISpin::BtnBackClick() {
    tut::HomeRefresh(1);
    gameObject().SetActive(false);
}

void UISpin::OnSegmentPassed() {
    if (auto* s = RewardSounds::On(gameObject())) s->Play(RewardSounds::Kind::Tick);
    if (!trnPointer) return;
    // Segments can pass faster than the 0.12 flick lasts, so the old one is stopped and the
    // pointer starts again from -16 degrees.
    engine::Tweens::Kill(trnPointer);
    trnPointer->SetLocalEulerAngles({0.f, 0.f, -16.f});
    engine::Tweens::LocalRotate(*trnPointer, {0.f, 0.f, 0.f}, 0.12f).SetEase(engine::Ease::OutQuad);
}

void UISpin::OnShow() {
    rewards::AssignRewardCallback([this](REWARDSTATE state) { OnRewardVideo(state); });
    if (DataManager* dm = DataManager::Instance()) {
        dayToken_ = dm->dayChangeCallBack.Add([this] { ShowDayState(); });
        // Kept with the token, so that OnHide removes the callback from the very store that issued
        // it, whatever Instance() returns by then.
        dayStore_ = dm;
    }
}

void UISpin::OnRewardVideo(REWARDSTATE state) {
    if (state != REWARDSTATE::DONE) return;
    if (_SpinRWControl && _SpinRWControl->isWatchVideoSpin) {
        _SpinRWControl->Video_Spin();
    } else {
        if (Receive(rewardIndex, 2)) PopupReward::DissMiss();
    }
    if (auto* am = AnalyticsManager::Instance()) am->LogWatchVideo(0);
}

void UISpin::OnHide() {
    if (DataManager* dm = dayStore_.get()) dm->dayChangeCallBack.Remove(dayToken_);
    dayStore_.reset();
    if (auto* dm = DataManager::Instance()) dm->SenActionRedPoint();
}

void UISpin::StartNextFreeCountdown() {
    if (!objNextFree) return;
    objNextFree->SetActive(!isFreeSpin);
    if (isFreeSpin) return;
    const std::tm now = engine::Clock::LocalNow();
    // Seconds left of a 24-hour local day: at 22:30:15 it is 86400 - 81015 = 5385.
    const float untilMidnight = static_cast<float>(86400 - (now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec));
    auto* cd = objNextFree->GetComponent<CountdownController>();
    if (cd && cd->finished()) cd = nullptr;  // on its way out
    // A countdown still running is reused and only gets new times below. Its listener is added
    // just once, at creation, so midnight does not fire OnNextFreeDue twice.
    if (!cd) {
        cd = objNextFree->AddComponent<CountdownController>();
        // The wait ends at a time of day, so a slowed or paused game must not stretch it.
        cd->useTimeScale = false;
        cd->text = txtNextFree;
        cd->onCountFinish.AddListener([this] { OnNextFreeDue(); });
    }
    cd->duration = untilMidnight;
    cd->currentTime = untilMidnight;
    if (txtNextFree) txtNextFree->SetText(CountdownController::secondsToString(untilMidnight));
}

void UISpin::OnNextFreeDue() {
    // Midnight passed with the screen open: the store's own day check, whose new day reaches this
    // screen through its callback. No new day (a clock set back): count to the next midnight.
    DataManager* dm = DataManager::Instance();
    if (dm && !dm->CheckDayChange()) ShowDayState();
}

void UISpin::ShowDayState() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    isFreeSpin = dm->spin.rotateFree;
    StartNextFreeCountdown();
    // During a turn the buttons stay hidden; ShowReward draws them at its end, with the flag set
    // above.
    if (!isSpining && _SpinRWControl) _SpinRWControl->UpdateButton();
}

}  // namespace game
