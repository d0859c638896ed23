/*
 * Keeps the player's saved state (coins, ships and upgrades, continue tokens, daily reward, free
 * spin and the clock marks) in memory and in step with the preference store. Awake loads it
 * through LoadData; Update then lets the store retry refused saves and looks for a new day about
 * once a second. Ship purchases, upgrades and reward claims run inside Atomically, so the payment
 * and what it buys are stored together or not at all, and listeners hear of a purchase only after
 * it is stored. Balances reach their labels through Money.
 */
#include "data/DataManager.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <string>

#include "data/Economy.h"
#include "data/Keys.h"
#include "data/Money.h"
#include "data/RecordJson.h"
#include "data/StoredClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"

namespace game {

namespace {

engine::PlayerPrefs& Store() { return engine::Prefs::Get(); }

// Used only when the default table asset cannot be read: one owned ship without upgrades.
UpgradeData FallbackUpgradeData() {
    // One step in each list makes level 0 the top level, so SetUpgradePower and SetUpgradeMax find
    // nothing to sell.
    UpgradeData d;
    Space s;
    s.power.push_back({0, 0, 1.f});
    s.max.push_back({0, 0, 1.f});
    s.buy = {1, 0};
    d.lstUpgrade.push_back(s);
    return d;
}

}  // namespace

DataManager::DataManager() {
    const Economy& economy = Economy::Get();
    dailyReward = economy.dailyReward;
    spinReward = economy.spinReward;
    iapShopData = economy.store;
}

// The first instance stays. A later one destroys its whole game object before loading, so two
// copies of the records never compete for the store.
void DataManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    LoadData();
}

// A duplicate destroyed by Awake also comes through here and must leave the registered instance in
// place.
void DataManager::OnDestroy() {
    if (instance_.raw() == this) instance_.reset();
}

void DataManager::Update() {
    if (instance_.get() != this) return;
    Store().Service();  // retries refused saves; bounded by the store's short lock wait
    // Midnight passes wherever the player is; a clock set to another moment is seen at once.
    const auto now = engine::Clock::Now();
    // The first test covers a clock set back: after a move of one hour, the difference alone would
    // hold the next check off for an hour.
    if (now < lastDayCheck_ || now - lastDayCheck_ >= std::chrono::seconds(1)) {
        lastDayCheck_ = now;
        CheckDayChange();
    }
}

// ---- loading ----

void DataManager::LoadData() {
    // The order matters: LoadClockSeen compares with nextDay.time, so LoadNextDay comes before it,
    // and the values are clamped before anything uses them. One transaction covers all the writes
    // made on the way.
    engine::PrefsTransaction txn(Store());
    GetCoin();
    LoadUpgradeData();
    LoadDaily();
    LoadSpin();
    LoadNextDay();
    LoadClockSeen();
    ClampStoredValues();
    if (CheckNextDay()) {
        RefreshDayDaily();
        RefreshSpin();
    }
    // Must follow CheckNextDay. Noting the present moment first would leave the clock no longer
    // past clockSeen, and a new day would not be found.
    NoteClockSeen();
    if (!txn.Commit()) {
        // Keep what was loaded and let the store retry the records one by one.
        Store().SetInt(Keys::KEY_COIN, coin);
        SaveUpgradeData();
        SaveDaily();
        SaveSpin();
        SaveNextDay();
        SaveClockSeen();
    }
    // Token labels read Money; publish the stored count so they are right from the first frame.
    ShowSaveMe();
}

// Reads one JSON record; false tells the caller to use its default. Empty text counts as not
// stored. Text that does not parse is first copied to the key plus kCorruptSuffix, because the
// caller's default is about to overwrite the original.
template <class Record>
bool DataManager::ReadStored(const char* key, Record& out) {
    const std::string text = Store().GetString(key);
    if (text.empty()) return false;
    std::string why;
    if (RecordJson::Read(text, out, &why)) return true;
    const std::string kept = std::string(key) + kCorruptSuffix;
    spdlog::warn("stored record \"{}\" does not read ({}); kept it as \"{}\" and started from the default", key, why,
                 kept);
    Store().SetString(kept, text);
    return false;
}

// Tries the stored record, then the jsonUpgrade text, then the default asset, and last the single
// fallback ship. The asset is read only when jsonUpgrade is empty, so a jsonUpgrade that does not
// parse goes straight to the fallback.
void DataManager::LoadUpgradeData() {
    if (ReadStored(Keys::KEY_UPGRADEDATA, upgradeData)) return;
    std::string text = jsonUpgrade;
    std::string why;
    if (text.empty()) {
        if (auto bytes = engine::Resources::LoadBytes(kUpgradeAsset, &why)) text.assign(bytes->begin(), bytes->end());
    }
    if (!text.empty() && RecordJson::Read(text, upgradeData, &why)) {
        SaveUpgradeData();
        return;
    }
    // Not stored, so a repaired asset is picked up at the next start.
    spdlog::error("default upgrade table {}: {}; playing with a single basic ship", kUpgradeAsset,
                  why.empty() ? "empty" : why);
    upgradeData = FallbackUpgradeData();
}

// Parses the asset into a local table, so the check leaves the player's own upgradeData untouched.
bool DataManager::ValidateDefaultTable(std::string* error) {
    std::string why;
    auto bytes = engine::Resources::LoadBytes(kUpgradeAsset, &why);
    UpgradeData table;
    if (bytes && RecordJson::Read(std::string(bytes->begin(), bytes->end()), table, &why)) return true;
    if (error) *error = std::string(kUpgradeAsset) + ": " + (why.empty() ? "empty" : why);
    return false;
}

void DataManager::LoadDaily() {
    if (ReadStored(Keys::KEY_DAILYREWARD, daily)) return;
    // A fresh calendar starts unclaimed at day 0, so the first reward can be taken at once without
    // waiting for a day change.
    daily = Daily{0, StoredClock::Now(), false};
    SaveDaily();
}

void DataManager::LoadSpin() {
    if (ReadStored(Keys::KEY_SPIN, spin)) return;
    spin = Spin{true};
    SaveSpin();
}

void DataManager::LoadNextDay() {
    if (ReadStored(Keys::KEY_NEXTDAY, nextDay)) return;
    nextDay = NextDay{StoredClock::Now()};
    SaveNextDay();
}

void DataManager::LoadClockSeen() {
    const bool stored = ReadStored(Keys::KEY_CLOCKSEEN, clockSeen);
    // The last day change was seen too; a save from before this record knows only that one.
    if (!stored || StoredClock::After(nextDay.time, clockSeen.time)) {
        clockSeen.time = nextDay.time;
        SaveClockSeen();
    }
}

// The mark only moves forward. With the clock set back it stays where it was, which is what makes
// NewDayDue wait.
void DataManager::NoteClockSeen() {
    const int64_t now = StoredClock::Now();
    if (!StoredClock::After(now, clockSeen.time)) return;
    clockSeen.time = now;
    SaveClockSeen();
}

namespace {

// Clamps `value` into lo..hi; warns naming what was out of range.
template <class T>
bool Clamp(T& value, T lo, T hi, const std::string& what) {
    // std::clamp needs lo <= hi. Callers whose upper bound is a list size minus one therefore test
    // for an empty list first, where the bound would be -1.
    const T clamped = std::clamp(value, lo, hi);
    if (clamped == value) return false;
    spdlog::warn("stored {} = {} is out of range {}..{}; using {}", what, value, lo, hi, clamped);
    value = clamped;
    return true;
}

// The same names as the TypeBonus enumerators; each is the store key of that booster's count.
constexpr const char* kBoosterKeys[] = {"Bullet1", "Bullet2", "Bullet3", "BulletAll", "Upgrade",
                                        "Bullet5", "Bullet6", "Bullet7", "Rocket"};

}  // namespace

void DataManager::ClampStoredValues() {
    if (Clamp(coin, 0, kMaxCoin, "\"coin\"")) Store().SetInt(Keys::KEY_COIN, coin);
    for (const char* key : kBoosterKeys) {
        // Boosters that were never stored are skipped, so clamping creates no new keys.
        if (!Store().HasKey(key)) continue;
        int n = Store().GetInt(key);
        if (Clamp(n, 0, kMaxBooster, fmt::format("booster \"{}\"", key))) Store().SetInt(key, n);
    }
    // Each Clamp stands on the right of |=, which always evaluates it; a short-circuiting || would
    // stop at the first corrected field. The record is saved once at the end. As an example,
    // levelPower 7 with three power steps becomes 2.
    bool changed = Clamp(upgradeData.saveMe, 0, kMaxSaveMe, "\"KeyUpgradeData\" saveMe");
    const int ships = static_cast<int>(upgradeData.lstUpgrade.size());
    if (ships > 0) changed |= Clamp(upgradeData.idSpace, 0, ships - 1, "\"KeyUpgradeData\" idSpace");
    for (size_t i = 0; i < upgradeData.lstUpgrade.size(); ++i) {
        Space& s = upgradeData.lstUpgrade[i];
        const std::string ship = fmt::format("\"KeyUpgradeData\" ship {}", i);
        changed |= Clamp(s.buy.price, 0, kMaxPrice, ship + " buy.price");
        for (size_t k = 0; k < s.power.size(); ++k)
            changed |= Clamp(s.power[k].price, 0, kMaxPrice, fmt::format("{} power[{}].price", ship, k));
        for (size_t k = 0; k < s.max.size(); ++k)
            changed |= Clamp(s.max[k].price, 0, kMaxPrice, fmt::format("{} max[{}].price", ship, k));
        if (!s.power.empty())
            changed |= Clamp(s.levelPower, 0, static_cast<int>(s.power.size()) - 1, ship + " levelPower");
        if (!s.max.empty()) changed |= Clamp(s.levelMax, 0, static_cast<int>(s.max.size()) - 1, ship + " levelMax");
    }
    if (changed) SaveUpgradeData();
}

// ---- transactions ----

int DataManager::SaturatedCoins(long long a, long long b) {
    // Adding in long long keeps two large ints from overflowing before the clamp. Taking 80 from
    // 50 gives -30, stored as 0.
    return static_cast<int>(std::clamp(a + b, 0LL, static_cast<long long>(kMaxCoin)));
}

// Runs change() in a store transaction and returns true once it is committed. On an exception or a
// refused commit the records copied beforehand are put back and both balances published again, so
// memory, store and labels agree; an exception is then passed on. Only these records, the coins
// and store writes are undone, so change() should have no other effects. True does not mean that
// change() did anything: one that returns early still commits, which is why callers keep a flag of
// their own.
bool DataManager::Atomically(const std::function<void()>& change) {
    struct Records {
        UpgradeData upgradeData;
        Daily daily;
        Spin spin;
        NextDay nextDay;
        ClockSeen clockSeen;
    } before{upgradeData, daily, spin, nextDay, clockSeen};
    auto restore = [&] {
        GetCoin();  // the balance mirrors the store, which has rolled back
        upgradeData = std::move(before.upgradeData);
        daily = before.daily;
        spin = before.spin;
        nextDay = before.nextDay;
        clockSeen = before.clockSeen;
        Money::SetGold(coin);
        Money::SetSaveMe(upgradeData.saveMe);
    };
    engine::PrefsTransaction txn(Store());
    try {
        change();
    } catch (...) {
        txn.Rollback();
        restore();
        throw;
    }
    if (txn.Commit()) return true;
    spdlog::error("player data change not stored ({}); kept the previous state",
                  Store().SaveError().empty() ? "abandoned" : Store().SaveError());
    restore();
    return false;
}

// ---- day change ----

bool DataManager::NewDayDue() {
    // Only answers the question and changes no record, so it can be asked every second and again
    // inside the transaction.
    const std::tm stored = StoredClock::ToLocal(nextDay.time);
    const std::tm today = engine::Clock::LocalNow();
    // True when no part of today's date is larger than the stored one. This alone would take some
    // earlier dates for new: with 1 February stored and the clock at 31 January, 1 is less than
    // 31. The comparison with clockSeen below holds those back.
    if (stored.tm_year >= today.tm_year && stored.tm_mon >= today.tm_mon && stored.tm_mday >= today.tm_mday)
        return false;
    if (!StoredClock::After(StoredClock::Now(), clockSeen.time)) {
        // The flag limits the message to once per waiting spell; otherwise the check each second
        // would fill the log.
        if (!clockBehindNoted_)
            spdlog::info("clock: {} is not past the latest moment seen ({}); the next day waits for it",
                         engine::Clock::FormatLocal(engine::Clock::Now()),
                         engine::Clock::FormatLocal(engine::Clock::TimePoint(
                             std::chrono::seconds(StoredClock::ToUnixSeconds(clockSeen.time)))));
        clockBehindNoted_ = true;
        return false;
    }
    clockBehindNoted_ = false;
    return true;
}

// Moves both marks to the present, so a week away counts as one new day. It leaves the reward and
// the spin alone: a caller that gets true must refresh both, or that day's are lost.
bool DataManager::CheckNextDay() {
    if (!NewDayDue()) return false;
    const int64_t now = StoredClock::Now();
    nextDay.time = now;
    clockSeen.time = now;
    SaveNextDay();
    SaveClockSeen();
    return true;
}

bool DataManager::CheckDayChange() {
    if (!NewDayDue()) return false;  // the usual answer, without a transaction
    bool newDay = false;
    const bool stored = Atomically([&] {
        newDay = CheckNextDay();
        if (!newDay) return;
        RefreshDayDaily();
        RefreshSpin();
    });
    // After a failed commit the old nextDay is back, so the day is still due and the next check
    // tries again. The callbacks below run only once the new day is stored.
    if (!stored || !newDay) return false;
    spdlog::info("new day: the daily reward and the free spin are back");
    SenActionRedPoint();
    if (!dayChangeCallBack.empty()) dayChangeCallBack.Invoke();
    return true;
}

void DataManager::RefreshDayDaily() {
    daily.isReceived = false;
    // The sixth claim moves the index from 5 to 6; the next day brings it back to 0. Days without
    // a claim neither advance nor reset it.
    if (daily.coundDay > 5) daily.coundDay = 0;
    SaveDaily();
}

void DataManager::RefreshSpin() {
    spin.rotateFree = true;
    SaveSpin();
}

// ---- saving ----

void DataManager::SaveUpgradeData() { Store().SetString(Keys::KEY_UPGRADEDATA, RecordJson::Write(upgradeData)); }
void DataManager::SaveDaily() { Store().SetString(Keys::KEY_DAILYREWARD, RecordJson::Write(daily)); }
void DataManager::SaveSpin() { Store().SetString(Keys::KEY_SPIN, RecordJson::Write(spin)); }
void DataManager::SaveNextDay() { Store().SetString(Keys::KEY_NEXTDAY, RecordJson::Write(nextDay)); }
void DataManager::SaveClockSeen() { Store().SetString(Keys::KEY_CLOCKSEEN, RecordJson::Write(clockSeen)); }

// ---- coins ----

int DataManager::GetCoin() {
    coin = Store().GetInt(Keys::KEY_COIN);
    return coin;
}

void DataManager::AddCoin(int a_Coin) {
    coin = SaturatedCoins(coin, a_Coin);
    Store().SetInt(Keys::KEY_COIN, coin);
    Money::SetGold(coin);
}

void DataManager::SubCoin(int a_Coin) {
    coin = SaturatedCoins(coin, -static_cast<long long>(a_Coin));
    Store().SetInt(Keys::KEY_COIN, coin);
    Money::SetGold(coin);
}

void DataManager::ShowCoin() {
    Money::SetGold(coin);
}

// Takes the price as well as checking it. Money is not told, so labels keep the old amount until
// ShowCoin or another published change.
bool DataManager::CheckEnoughCoin(int a_Price) {
    if (coin < a_Price) return false;
    coin = SaturatedCoins(coin, -static_cast<long long>(a_Price));
    Store().SetInt(Keys::KEY_COIN, coin);
    return true;
}

// ---- ships ----

bool DataManager::ValidShip(int id, const char* what) const {
    if (id >= 0 && id < static_cast<int>(upgradeData.lstUpgrade.size())) return true;
    spdlog::warn("{}: no ship {} (the upgrade table has {})", what, id, upgradeData.lstUpgrade.size());
    return false;
}

bool DataManager::SetUpgradePower(int a_Id) {
    bool bought = false;
    const bool stored = Atomically([&] {
        // Takes the balance from the store inside the transaction, so the price is compared with
        // what is really saved.
        GetCoin();
        if (!ValidShip(a_Id, "SetUpgradePower")) return;
        Space& s = upgradeData.lstUpgrade[static_cast<size_t>(a_Id)];
        // The top step has no next level; buying it would leave the record pointing past its list.
        if (s.levelPower + 1 >= static_cast<int>(s.power.size())) return;
        // The step the ship stands on holds the price of leaving it: going from level 0 to 1 costs
        // power[0].price. With five steps, level 4 is the last and was refused above.
        const int price = s.power[static_cast<size_t>(s.levelPower)].price;
        if (coin < price) return;
        SubCoin(price);
        s.levelPower += 1;
        SaveUpgradeData();
        bought = true;
    });
    // Told only now, since a listener called inside the transaction could act on a purchase that
    // is then rolled back.
    if (!stored || !bought) return false;
    if (onUpgradeBought) onUpgradeBought(upgradeData.lstUpgrade[static_cast<size_t>(a_Id)].levelPower);
    return true;
}

// Works as SetUpgradePower does, on the separate max list and its own level.
bool DataManager::SetUpgradeMax(int a_Id) {
    bool bought = false;
    const bool stored = Atomically([&] {
        GetCoin();
        if (!ValidShip(a_Id, "SetUpgradeMax")) return;
        Space& s = upgradeData.lstUpgrade[static_cast<size_t>(a_Id)];
        if (s.levelMax + 1 >= static_cast<int>(s.max.size())) return;
        const int price = s.max[static_cast<size_t>(s.levelMax)].price;
        if (coin < price) return;
        SubCoin(price);
        s.levelMax += 1;
        SaveUpgradeData();
        bought = true;
    });
    if (!stored || !bought) return false;
    if (onUpgradeBought) onUpgradeBought(upgradeData.lstUpgrade[static_cast<size_t>(a_Id)].levelMax);
    return true;
}

// Unlocks the ship but does not equip it; idSpace stays as it is until SetEquipSpace.
bool DataManager::SetBuySpace(int a_IdSpace) {
    bool bought = false;
    const bool stored = Atomically([&] {
        GetCoin();
        if (!ValidShip(a_IdSpace, "SetBuySpace")) return;
        Space& s = upgradeData.lstUpgrade[static_cast<size_t>(a_IdSpace)];
        const int price = s.buy.price;
        if (coin < price) return;
        SubCoin(price);
        s.buy.isUnlock = 1;
        SaveUpgradeData();
        bought = true;
    });
    if (!stored || !bought) return false;
    if (onShipBought) onShipBought(a_IdSpace);
    return true;
}

void DataManager::SetEquipSpace(int a_IdSpace) {
    if (!ValidShip(a_IdSpace, "SetEquipSpace")) return;
    upgradeData.idSpace = a_IdSpace;
    SaveUpgradeData();
}

// The multiplying-neutral value 1 stands in when the equipped ship or its level has no entry in
// the lists.
float DataManager::PowerValue() const {
    const auto& list = upgradeData.lstUpgrade;
    if (upgradeData.idSpace < 0 || upgradeData.idSpace >= static_cast<int>(list.size())) return 1.f;
    const Space& s = list[static_cast<size_t>(upgradeData.idSpace)];
    if (s.levelPower < 0 || s.levelPower >= static_cast<int>(s.power.size())) return 1.f;
    return s.power[static_cast<size_t>(s.levelPower)].value;
}

// ---- continue tokens ----

void DataManager::AddSaveMe(int a_Num) {
    // Widened to long long before adding, so the sum is clamped to 0..kMaxSaveMe instead of
    // overflowing int.
    upgradeData.saveMe = static_cast<int>(
        std::clamp(static_cast<long long>(upgradeData.saveMe) + a_Num, 0LL, static_cast<long long>(kMaxSaveMe)));
    SaveUpgradeData();
    Money::SetSaveMe(upgradeData.saveMe);
}

void DataManager::SubSaveMe(int a_Num) {
    upgradeData.saveMe = static_cast<int>(
        std::clamp(static_cast<long long>(upgradeData.saveMe) - a_Num, 0LL, static_cast<long long>(kMaxSaveMe)));
    SaveUpgradeData();
    Money::SetSaveMe(upgradeData.saveMe);
}

void DataManager::ShowSaveMe() { Money::SetSaveMe(upgradeData.saveMe); }

// ---- daily reward, spin, badges, tutorial ----

bool DataManager::CheckShowDaily() const { return !daily.isReceived; }

// Only marks and counts; the payment is made by ClaimDailyReward, which calls this in the same
// transaction.
void DataManager::SetDaily() {
    daily.isReceived = true;
    daily.coundDay += 1;
    SaveDaily();
}

void DataManager::SetRotateFreeSpin() {
    spin.rotateFree = false;
    SaveSpin();
}

// Refuses a second claim on the same day and an index outside the table, such as the 6 left by the
// sixth claim when there are six rows. Paying and marking are one transaction, so a failed save
// leaves the reward unpaid and still claimable.
bool DataManager::ClaimDailyReward() {
    if (daily.isReceived || daily.coundDay < 0 || daily.coundDay >= static_cast<int>(dailyReward.size())) return false;
    const int day = daily.coundDay;
    return Atomically([&] {
        const DailyRewardData& r = dailyReward[static_cast<size_t>(day)];
        if (r.saveMe)
            AddSaveMe(r.value);
        else
            AddCoin(r.value);
        SetDaily();
    });
}

// A row with value 0 that is not a token reward pays nothing, yet the turn still counts: freeSpin
// uses up the day's free spin in the same transaction as the payment.
bool DataManager::ClaimSpinReward(int index, bool freeSpin) {
    if (index < 0 || index >= static_cast<int>(spinReward.size())) return false;
    return Atomically([&] {
        const SpinReward& r = spinReward[static_cast<size_t>(index)];
        if (r.saveMe)
            AddSaveMe(r.value);
        else if (r.value > 0)
            AddCoin(r.value);
        if (freeSpin) SetRotateFreeSpin();
    });
}

void DataManager::SenActionRedPoint() {
    if (!redPointCallBack.empty()) redPointCallBack.Invoke();
}

int DataManager::GetTut() const { return Store().GetInt(kKeyTut); }

void DataManager::SetTut(int a_CountTut) { Store().SetInt(kKeyTut, a_CountTut); }

}  // namespace game
