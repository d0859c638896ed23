#pragma once

namespace game {

// Preference keys of the data store's records.
struct Keys {
    static constexpr const char* KEY_COIN = "coin";
    static constexpr const char* KEY_UPGRADEDATA = "KeyUpgradeData";
    static constexpr const char* KEY_DAILYREWARD = "KeyDailyReward";
    static constexpr const char* KEY_NEXTDAY = "KeyNextDay";
    static constexpr const char* KEY_SPIN = "KeySpin";
    static constexpr const char* KEY_CLOCKSEEN = "KeyClockSeen";
    static constexpr const char* KEY_HIGH = "high";  // the best score of a won level
};

}  // namespace game
