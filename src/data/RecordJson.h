#pragma once
#include <string>
#include <string_view>

#include "data/ClockSeen.h"
#include "data/Daily.h"
#include "data/NextDay.h"
#include "data/Spin.h"
#include "data/UpgradeData.h"

namespace game {

// The stored text of the player records: one compact JSON object per record, keys named and
// ordered like the fields. Reading is the reverse; a field left out keeps its default, a field of
// the wrong type fails with *error naming it. An upgrade record must also be usable: at least
// one ship, the equipped ship and every level index inside their lists.
class RecordJson {
public:
    static std::string Write(const UpgradeData& data);
    static std::string Write(const Daily& data);
    static std::string Write(const Spin& data);
    static std::string Write(const NextDay& data);
    static std::string Write(const ClockSeen& data);

    static bool Read(std::string_view text, UpgradeData& out, std::string* error = nullptr);
    static bool Read(std::string_view text, Daily& out, std::string* error = nullptr);
    static bool Read(std::string_view text, Spin& out, std::string* error = nullptr);
    static bool Read(std::string_view text, NextDay& out, std::string* error = nullptr);
    static bool Read(std::string_view text, ClockSeen& out, std::string* error = nullptr);
};

}  // namespace game
