// The game's prices and reward catalogues, read from Data/Economy.json (its layout is described in
// Data/README.md). The game has no values of its own for them.
#pragma once
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "common/GameTypes.h"
#include "data/DailyRewardData.h"
#include "data/IAPShopData.h"
#include "data/SpinReward.h"

namespace engine {
class AssetFields;
}

namespace game {

struct Economy {
    static constexpr const char* kAsset = "Data/Economy";

    std::map<TypeBonus, int> itemShop;  // coins per booster of the pre-level shop
    int spinPrice = 0;                  // a paid turn of the wheel
    int continuePrice = 0;              // a continue bought with coins
    // What a won level pays: a first clear its share of the score plus a bonus growing with the
    // level and scaled by its chapter's percent, so later chapters pay more per minute of play; a
    // level won before only its (smaller) replay share of the score.
    struct ClearPay {
        int scorePercent = 0, firstBonus = 0, firstBonusPerLevel = 0, replayPercent = 0;
        std::vector<int> chapterPercent;  // one per chapter; later chapters take the last (none: 100)
    } clearPay;
    std::array<DailyRewardData, 6> dailyReward{};
    std::array<SpinReward, 8> spinReward{};  // rates in percent, summing to 100
    std::array<IAPShopData, 6> store{};

    // Coins for winning `level` with `score`; `firstClear` when it had never been won before.
    int LevelPay(int score, int level, bool firstClear) const;
    // Endless play runs through the levels as one attempt: its share of the score, no bonus.
    int EndlessPay(int score) const { return std::max(0, score) * clearPay.scorePercent / 100; }
    // Coins per unit of `type` (0 for a booster the table does not sell).
    int ItemPrice(TypeBonus type) const;
    // The wheel's segment for a draw in 0..999: each segment takes its rate in tenths of the range.
    int SegmentForDraw(int draw) const;

    // Reads the table under the resources root; each fault goes to `fields`.
    static Economy Load(engine::AssetFields& fields);
    // The table under the current resources root, read once per root (its faults logged).
    static const Economy& Get();
};

}  // namespace game
