#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "data/CallbackList.h"
#include "data/ClockSeen.h"
#include "data/Daily.h"
#include "data/DailyRewardData.h"
#include "data/IAPShopData.h"
#include "data/NextDay.h"
#include "data/Spin.h"
#include "data/SpinReward.h"
#include "data/UpgradeData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// Owner of the player's saved progress: coins, ships and upgrades, continue tokens, the daily
// reward calendar, the free spin and the last day seen. Loads everything when it wakes, detects a
// new calendar day, and writes every change to the preference store at once. Also holds the
// fixed daily, wheel and purchase-shop catalogues. The first one to wake registers; a later
// duplicate destroys its own object.
class DataManager : public engine::Behaviour {
public:
    static constexpr const char* kUpgradeAsset = "Data/UpgradeData.json";
    static constexpr const char* kKeyTut = "TutGame";
    static constexpr const char* kCorruptSuffix = ".corrupt";

    // Sane limits for stored values; anything outside is clamped at load with a warning.
    static constexpr int kMaxCoin = 999'999'999;
    static constexpr int kMaxSaveMe = 9999;
    static constexpr int kMaxBooster = 99;
    static constexpr int kMaxPrice = kMaxCoin;

    DataManager();

    // Runs `change` and stores every write it makes to the player's data as one transaction: all
    // of it or none. False when it could not be stored; the in-memory records then read as the
    // store does. Nested calls join the outermost one. An exception from `change` rolls back and
    // propagates.
    bool Atomically(const std::function<void()>& change);
    // `a` + `b`, kept inside 0..kMaxCoin.
    static int SaturatedCoins(long long a, long long b);

    static DataManager* Instance() { return instance_.get(); }

    // Default upgrade table as UpgradeData JSON; read from kUpgradeAsset when left empty.
    std::string jsonUpgrade;
    UpgradeData upgradeData;
    int coin = 0;
    Daily daily;
    std::array<DailyRewardData, 6> dailyReward;
    std::array<SpinReward, 8> spinReward;
    Spin spin;
    NextDay nextDay;
    ClockSeen clockSeen;  // a new day needs the clock past this moment
    std::array<IAPShopData, 6> iapShopData;
    CallbackList redPointCallBack;  // badges subscribe here

    // Told of a bought upgrade step (the track's new level) and of a bought ship; src/app hands
    // them to analytics.
    static inline std::function<void(int level)> onUpgradeBought;
    static inline std::function<void(int ship)> onShipBought;
    // Screens showing the daily reward or the free spin subscribe here; called after a new day
    // began while the game runs (after the badges heard of it).
    CallbackList dayChangeCallBack;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void LoadData();
    int GetCoin();
    // Balance changes publish the new balance (Money), which the coin labels show.
    void AddCoin(int a_Coin);
    void SubCoin(int a_Coin);
    void ShowCoin();
    // Takes the price when the balance covers it, without publishing (the caller shows it).
    bool CheckEnoughCoin(int a_Price);
    bool SetUpgradePower(int a_Id);
    bool SetUpgradeMax(int a_Id);
    bool SetBuySpace(int a_IdSpace);
    void SetEquipSpace(int a_IdSpace);
    void AddSaveMe(int a_Num);
    void SubSaveMe(int a_Num);
    void ShowSaveMe();
    bool CheckShowDaily() const;
    void SetDaily();
    void SetRotateFreeSpin();
    // Pays today's daily reward (coins, or tokens on days 3 and 6) and marks it claimed, as one
    // change. False, with nothing changed, when it was already claimed or could not be stored.
    bool ClaimDailyReward();
    // Pays wheel segment `index` (coins, tokens or nothing) and, for the free spin, uses it up,
    // as one change. False, with nothing changed, for an unknown segment or when not stored.
    bool ClaimSpinReward(int index, bool freeSpin);
    void SenActionRedPoint();
    int GetTut() const;
    void SetTut(int a_CountTut);

    // True (and "KeyNextDay" moved to now) when today's local date is not covered by the stored
    // one; the comparison is field by field: year, month and day each >= today's means same day.
    // A clock not past the latest moment seen ("KeyClockSeen") never begins a new day: set back,
    // it only delays the next one.
    bool CheckNextDay();
    // The day check of a running game (run every second from Update, and by countdowns reaching
    // midnight): on a new day the daily reward and the free spin come back as one change, then
    // the badges and dayChangeCallBack hear of it. True on a new day.
    bool CheckDayChange();
    void RefreshDayDaily();
    void RefreshSpin();

    // Checks the default upgrade table asset (for --validate-assets); false with *error naming
    // the file and the field at fault.
    static bool ValidateDefaultTable(std::string* error);

    // The equipped ship's strength at its power level (1 when the record has none).
    float PowerValue() const;

    void SaveUpgradeData();
    void SaveDaily();
    void SaveSpin();
    void SaveNextDay();
    void SaveClockSeen();

private:
    void LoadUpgradeData();
    void LoadDaily();
    void LoadSpin();
    void LoadNextDay();
    // Reads "KeyClockSeen"; the next-day moment when missing or later.
    void LoadClockSeen();
    // Moves "KeyClockSeen" up to now when the clock is past it.
    void NoteClockSeen();
    // Brings stored counts, balances, prices and levels inside their limits, with a warning each.
    void ClampStoredValues();
    // Reads the record stored under key: false when it is missing, or when its text does not
    // read, in which case the text is kept under key + ".corrupt" with a warning.
    template <class Record>
    bool ReadStored(const char* key, Record& out);
    bool ValidShip(int id, const char* what) const;
    // CheckNextDay's test, without writing anything.
    bool NewDayDue();

    std::chrono::system_clock::time_point lastDayCheck_{};
    bool clockBehindNoted_ = false;  // the log has said the clock is behind the latest moment seen
    static inline engine::Ref<DataManager> instance_;
};

}  // namespace game
