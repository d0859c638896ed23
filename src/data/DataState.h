#pragma once
#include <nlohmann/json_fwd.hpp>

namespace game {

// Adds the player data to the automation `state` answer: "coins", "saveMe" (continue tokens),
// "sound" and "music" (true = on), and the calendar and ship fields "coundDay", "isReceived",
// "rotateFree", "idSpace". Without a data store the stored values are read directly, where
// there are any.
void WriteDataState(nlohmann::json& state);

}  // namespace game
