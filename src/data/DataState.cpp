/*
 * Fills the automation state object from the live data store when one is registered, otherwise
 * from the saved preferences. Without a store the calendar and spin fields are left out.
 */
#include "data/DataState.h"

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/Keys.h"
#include "data/RecordJson.h"
#include "engine/prefs/Prefs.h"

namespace game {

void WriteDataState(nlohmann::json& state) {
    engine::PlayerPrefs& prefs = engine::Prefs::Get();
    // A stored 1 means off; other values report true.
    state["sound"] = prefs.GetInt("sound") != 1;
    state["music"] = prefs.GetInt("music") != 1;
    if (const DataManager* dm = DataManager::Instance()) {
        state["coins"] = dm->coin;
        state["saveMe"] = dm->upgradeData.saveMe;
        state["idSpace"] = dm->upgradeData.idSpace;
        state["coundDay"] = dm->daily.coundDay;
        state["isReceived"] = dm->daily.isReceived;
        state["rotateFree"] = dm->spin.rotateFree;
        return;
    }
    state["coins"] = prefs.GetInt(Keys::KEY_COIN);
    UpgradeData upgrade;
    // A record that does not read leaves both fields out.
    if (RecordJson::Read(prefs.GetString(Keys::KEY_UPGRADEDATA), upgrade)) {
        state["saveMe"] = upgrade.saveMe;
        state["idSpace"] = upgrade.idSpace;
    }
}

}  // namespace game
