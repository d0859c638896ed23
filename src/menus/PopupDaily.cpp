/*
 * Shows the daily reward calendar and pays its current day. Show creates or reuses the popup,
 * redraws the cells from DataManager and can open the shared reward box, whose two choices lead
 * back here. A plain claim goes straight to Receive, while a video choice only records the day and
 * pays later, when the reward handler reports DONE. Receive is the one place that pays, so both
 * routes share its checks. While enabled, the popup also listens for day changes.
 */
#include "menus/PopupDaily.h"

#include "data/DataManager.h"
#include "data/Strs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "menus/PopupReward.h"
#include "menus/RewardServices.h"
#include "menus/RewardSounds.h"
#include "menus/TutHooks.h"
#include "services/AnalyticsManager.h"
#include "shell/Config.h"
#include "shell/PopupManager.h"

namespace game {

// ---- DayDaily ----

void DayDaily::Init(int a_Id, PopupDaily* a_PopupDaily) {
    // The id is the cell's index in lstDayDaily and also selects its entry in dailyReward, so both
    // lists must share one day order.
    id = a_Id;
    _PopupDaily = a_PopupDaily;
    ShowUI();
}

bool DayDaily::claimedLook() const {
    const DataManager* dm = DataManager::Instance();
    if (!dm) return false;
    const int c = dm->daily.coundDay;
    return id < c || (id == c && !dm->daily.isReceived);
}

void DayDaily::ShowUI() {
    DataManager* dm = DataManager::Instance();
    // A cell whose id has no reward entry keeps whatever it showed before.
    if (!dm || id < 0 || id >= static_cast<int>(dm->dailyReward.size())) return;
    const DailyRewardData& day = dm->dailyReward[static_cast<size_t>(id)];
    if (txtDay) txtDay->SetText(day.name);
    if (imgCoin) {
        imgCoin->SetSprite(engine::UiBuilder::LoadSprite(day.pathIcon));
        imgCoin->SetNativeSize();
    }
    if (txtValueName) txtValueName->SetText(day.nameValue);
    const bool claimed = claimedLook();
    if (imgBG) imgBG->SetGrey(claimed);
    if (imgCoin) imgCoin->SetGrey(claimed);
    if (objRecived) objRecived->SetActive(claimed);
    if (objBorder) objBorder->SetActive(false);
}

// ---- PopupDaily ----

void PopupDaily::Show(int a_Id) {
    // Closing by ButtonClose only deactivates the popup, so the next Show finds it here and reuses
    // it; after DissMiss a new one is created.
    if (!s_instance) {
        PopupManager* pm = PopupManager::instance();
        engine::GameObject* go = pm ? pm->CreatePopup(Config::PopupDaily) : nullptr;
        PopupDaily* popup = go ? go->GetComponent<PopupDaily>() : nullptr;
        if (!popup) return;
        s_instance = popup;
    }
    PopupDaily* p = s_instance.get();
    p->gameObject().SetActive(true);
    p->ShowUI();
    if (a_Id == 1) p->ShowPopupReward();
}

void PopupDaily::ShowUI() {
    for (size_t i = 0; i < lstDayDaily.size(); ++i)
        if (lstDayDaily[i]) lstDayDaily[i]->Init(static_cast<int>(i), this);
}

void PopupDaily::RefreshUI() {
    if (PopupDaily* p = s_instance.get()) p->ShowUI();
}

void PopupDaily::ShowPopupReward() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    const int d = dm->daily.coundDay;
    if (d < 0 || d >= static_cast<int>(dm->dailyReward.size())) return;  // the cycle is complete until tomorrow
    const DailyRewardData& day = dm->dailyReward[static_cast<size_t>(d)];
    // Both callbacks carry d, the day on offer when the box opened, so Receive can compare it with
    // the current day at the time of the press.
    PopupReward::Show(false, Strs::strReward, day.pathIcon, day.nameValue, [this, d] { OnClaim(d); },
                      [this, d] { OnWatchVideo(d); }, "Claim");
}

void PopupDaily::OnClaim(int a_IdDay) {
    // A claim the store could not take stays offered.
    if (!Receive(a_IdDay, 1)) return;
    PopupReward::DissMiss();
    tut::PointAt(objClose);
}

void PopupDaily::OnWatchVideo(int a_Index) {
    // The video's result arrives through OnRewardVideo, which is given only a state, so the day
    // has to be kept until then.
    rewardIndex = a_Index;
    rewards::ShowVideoReward();
}

bool PopupDaily::Receive(int a_IdDay, int isX2) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return true;
    // Only today's day can be paid, once: a second press or a late video finds it claimed.
    if (dm->daily.isReceived || a_IdDay != dm->daily.coundDay) return true;
    bool coins = false;
    const bool stored = rewards::Atomically([&] {
        if (a_IdDay >= 0 && a_IdDay < static_cast<int>(dm->dailyReward.size())) {
            const DailyRewardData& day = dm->dailyReward[static_cast<size_t>(a_IdDay)];
            // A day worth 50 pays 50 for a plain claim (isX2 is 1) and 100 after a video (isX2 is
            // 2).
            const int amount = day.value * isX2;
            if (day.saveMe) {
                dm->AddSaveMe(amount);
            } else {
                dm->AddCoin(amount);
                coins = true;
            }
        }
        // Must stay in the same Atomically call as the payment: apart from it, a failure between
        // the two could pay a day that remains claimable.
        dm->SetDaily();
    });
    // Redrawn whether or not the store accepted, so the cells show what DataManager now holds.
    ShowUI();
    if (!stored) return false;
    if (auto* s = RewardSounds::On(gameObject())) s->Play(coins ? RewardSounds::Kind::Coins : RewardSounds::Kind::Fanfare);
    return true;
}

void PopupDaily::ButtonClose() {
    tut::HomeRefresh(0);
    gameObject().SetActive(false);
}

void PopupDaily::DissMiss() {
    if (PopupDaily* p = s_instance.get()) p->Hide();
    s_instance.reset();
}

void PopupDaily::OnEnable() {
    BasePopup::OnEnable();
    rewards::SetRewardHandler([this](REWARDSTATE state) { OnRewardVideo(state); });
    if (DataManager* dm = DataManager::Instance()) {
        dayToken_ = dm->dayChangeCallBack.Add([this] { OnNewDay(); });
        // Remembers which DataManager issued the token, since the token means something only to
        // that object's list.
        dayStore_ = dm;
    }
}

void PopupDaily::OnNewDay() {
    ShowUI();
    const DataManager* dm = DataManager::Instance();
    const PopupReward* box = PopupReward::instance();
    // A reward box already on screen is left alone, so a day change does not replace the choice
    // the player is looking at.
    if (dm && dm->CheckShowDaily() && !(box && box->gameObject().activeSelf())) ShowPopupReward();
}

void PopupDaily::OnRewardVideo(REWARDSTATE state) {
    // Any other outcome pays nothing and leaves the reward box open, so the day can still be
    // claimed.
    if (state != REWARDSTATE::DONE) return;
    if (!Receive(rewardIndex, 2)) return;
    PopupReward::DissMiss();
    if (auto* am = AnalyticsManager::Instance()) am->LogWatchVideo(1);
}

void PopupDaily::OnDisable() {
    BasePopup::OnDisable();
    // Removes the callback from the store it was added to rather than from the current Instance(),
    // which may be another object or null by now. The callback captures this, so it must not stay
    // registered.
    if (DataManager* dm = dayStore_.get()) dm->dayChangeCallBack.Remove(dayToken_);
    dayStore_.reset();
    if (auto* dm = DataManager::Instance()) dm->SenActionRedPoint();
}

void PopupDaily::OnDestroy() {
    if (s_instance.raw() == this) s_instance.reset();
}

}  // namespace game
