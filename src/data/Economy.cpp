/*
 * Loads the economy table and does the arithmetic on it. Get keeps one loaded table per resources
 * root and hands it out by reference; Load fills a fresh Economy section by section, sending
 * faults to the AssetFields it is given and carrying on, so one pass can report several. The pay,
 * price and wheel methods work on whatever was loaded, including the zero defaults of a table that
 * could not be read.
 */
#include "data/Economy.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/JsonInt.h"
#include "engine/resources/AssetFields.h"
#include "engine/resources/Resources.h"

namespace game {

namespace {

using engine::AssetFields;
using nlohmann::json;

constexpr int kMaxPrice = 1'000'000;
constexpr int kMaxPay = 1'000'000;   // coins one won level can pay
constexpr int kMaxPercent = 10'000;  // a chapter's share of the first-clear bonus
constexpr std::size_t kMaxChapters = 100;

// Load looks up one itemShop price for each entry, under the name ToString gives it. A booster
// left out here gets no price, and ItemPrice returns 0 for it.
constexpr std::array<TypeBonus, 9> kBoosters{TypeBonus::Bullet1, TypeBonus::Bullet2, TypeBonus::Bullet3,
                                             TypeBonus::BulletAll, TypeBonus::Upgrade, TypeBonus::Bullet5,
                                             TypeBonus::Bullet6, TypeBonus::Bullet7, TypeBonus::Rocket};

// The rows of list `key`, exactly `n` of them, each read by `row`.
template <std::size_t N, class T, class ReadRow>
void ReadList(AssetFields& f, const json& root, const char* key, std::array<T, N>& out, ReadRow row) {
    const json* list = f.List(root, "", key);
    if (!list) return;
    // A list of the wrong length is reported and none of its rows are read, so the array keeps its
    // defaults.
    if (list->size() != N) {
        f.Report(key, "expected " + std::to_string(N) + " entries, found " + std::to_string(list->size()));
        return;
    }
    for (std::size_t i = 0; i < N; ++i) row((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", out[i]);
}

// "pays": "coins" or "saveMe".
void Pays(AssetFields& f, const json& row, const std::string& at, bool& saveMe) {
    std::string pays;
    if (!f.String(row, at, "pays", pays)) return;
    // A wrong word is reported, and the row then counts as paying coins.
    if (pays != "coins" && pays != "saveMe") f.Report(at + ".pays", "expected \"coins\" or \"saveMe\"");
    saveMe = pays == "saveMe";
}

}  // namespace

int Economy::LevelPay(int score, int level, bool firstClear) const {
    score = std::max(0, score);
    // Whole-number division drops the fraction: score 255 at replayPercent 10 pays 25. Level and
    // chapter play no part in a replay.
    if (!firstClear) return score * clearPay.replayPercent / 100;
    const auto& table = clearPay.chapterPercent;
    // The chapter is used as an index from 0 and held to the last entry: with three entries,
    // chapter 5 takes entry 2.
    const int percent =
        table.empty() ? 100 : table[std::min(static_cast<std::size_t>(ChapterOf(level)), table.size() - 1)];
    // Worked out in 64 bits because the percentage step can pass the int range: 1,000,000 at
    // 10,000 percent is 10,000,000,000 before the division. The bonus is capped at kMaxPay before
    // it is narrowed to int. With firstBonus 100, firstBonusPerLevel 10 and level 5 it is 150, and
    // a chapter percent of 200 makes it 300.
    const long long bonus =
        clearPay.firstBonus + static_cast<long long>(clearPay.firstBonusPerLevel) * std::max(0, level);
    return score * clearPay.scorePercent / 100 + static_cast<int>(std::min<long long>(bonus * percent / 100, kMaxPay));
}

int Economy::ItemPrice(TypeBonus type) const {
    auto it = itemShop.find(type);
    return it == itemShop.end() ? 0 : it->second;
}

int Economy::SegmentForDraw(int draw) const {
    int upper = 0;
    for (std::size_t i = 0; i < spinReward.size(); ++i) {
        // upper is the end of this segment's range, itself excluded. Rates 5 and 20 give segment 0
        // the draws 0 to 49 and segment 1 the draws 50 to 249. A rate of 0 leaves upper where it
        // was, so the loop passes over that segment.
        upper += spinReward[i].rate * 10;
        if (draw < upper) return static_cast<int>(i);
    }
    // Reached when the draw is at or above the sum of the ranges; the last segment takes it, so
    // the result is a valid index.
    return static_cast<int>(spinReward.size()) - 1;
}

Economy Economy::Load(AssetFields& f) {
    Economy e;
    const auto root = f.Root(kAsset);
    if (!root) return e;
    f.Only(*root, "", {"itemShop", "spinPrice", "continuePrice", "clearPay", "dailyReward", "spinReward", "store"});
    if (const json* shop = f.Object(*root, "", "itemShop")) {
        // Two passes: this one reports names that are no booster at all, the next fetches the
        // prices by known name.
        for (const auto& [name, value] : shop->items())
            if (!TypeBonusFromString(name)) f.Report("itemShop." + name, "not a booster (Rocket, Upgrade, Bullet1, ...)");
        for (TypeBonus b : kBoosters) {
            int price = 0;
            // Only an accepted price enters the map.
            if (f.Int(*shop, "itemShop", std::string(ToString(b)).c_str(), price, 1, kMaxPrice)) e.itemShop[b] = price;
        }
    }
    f.Int(*root, "", "spinPrice", e.spinPrice, 1, kMaxPrice);
    f.Int(*root, "", "continuePrice", e.continuePrice, 1, kMaxPrice);
    if (const json* pay = f.Object(*root, "", "clearPay")) {
        f.Only(*pay, "clearPay",
               {"scorePercent", "firstBonus", "firstBonusPerLevel", "replayPercent", "chapterPercent"});
        f.Int(*pay, "clearPay", "scorePercent", e.clearPay.scorePercent, 0, 1000);
        f.Int(*pay, "clearPay", "firstBonus", e.clearPay.firstBonus, 0, kMaxPrice);
        f.Int(*pay, "clearPay", "firstBonusPerLevel", e.clearPay.firstBonusPerLevel, 0, 10000);
        f.Int(*pay, "clearPay", "replayPercent", e.clearPay.replayPercent, 0, 1000);
        // The number of chapters is free within the limit, so this list is not read through
        // ReadList, which demands a fixed count.
        if (const json* chapters = f.List(*pay, "clearPay", "chapterPercent")) {
            if (chapters->empty() || chapters->size() > kMaxChapters)
                f.Report("clearPay.chapterPercent", "expected 1 to " + std::to_string(kMaxChapters) +
                                                        " entries, found " + std::to_string(chapters->size()));
            else
                for (std::size_t i = 0; i < chapters->size(); ++i) {
                    const std::optional<int> percent = engine::JsonInt((*chapters)[i]);
                    if (percent && *percent >= 0 && *percent <= kMaxPercent)
                        e.clearPay.chapterPercent.push_back(*percent);
                    else
                        f.Report("clearPay.chapterPercent[" + std::to_string(i) + "]",
                                 "expected a whole number from 0 to " + std::to_string(kMaxPercent));
                }
        }
    }
    ReadList(f, *root, "dailyReward", e.dailyReward, [&](const json& j, const std::string& at, DailyRewardData& d) {
        f.Only(j, at, {"name", "icon", "value", "pays", "label"});
        Pays(f, j, at, d.saveMe);
        f.String(j, at, "name", d.name);
        f.String(j, at, "icon", d.pathIcon);
        f.Int(j, at, "value", d.value, 1, kMaxPrice);
        f.String(j, at, "label", d.nameValue);
    });
    ReadList(f, *root, "spinReward", e.spinReward, [&](const json& j, const std::string& at, SpinReward& s) {
        f.Only(j, at, {"name", "icon", "value", "pays", "rate"});
        Pays(f, j, at, s.saveMe);
        f.String(j, at, "name", s.name);
        f.String(j, at, "icon", s.pathIcon);
        // Zero is allowed here, unlike in the daily and store rows, because a wheel segment may
        // pay nothing.
        f.Int(j, at, "value", s.value, 0, kMaxPrice);
        f.Int(j, at, "rate", s.rate, 0, 100);
    });
    // The sum is tested only when the list has its eight rows. Otherwise ReadList has already
    // reported it and the rates are still 0, which would add a misleading second message.
    if (root->contains("spinReward") && (*root)["spinReward"].is_array() && (*root)["spinReward"].size() == 8) {
        int sum = 0;
        for (const SpinReward& s : e.spinReward) sum += s.rate;
        if (sum != 100) f.Report("spinReward", "the rates add up to " + std::to_string(sum) + ", not 100");
    }
    ReadList(f, *root, "store", e.store, [&](const json& j, const std::string& at, IAPShopData& s) {
        f.Only(j, at, {"name", "value", "pays", "label", "icon", "price"});
        Pays(f, j, at, s.saveMe);
        f.String(j, at, "name", s.name);
        f.Int(j, at, "value", s.value, 1, kMaxPrice);
        f.String(j, at, "label", s.valueName);
        f.String(j, at, "icon", s.pathIcon);
        f.String(j, at, "price", s.price);
    });
    return e;
}

const Economy& Economy::Get() {
    static std::optional<Economy> cached;
    static std::string cachedRoot;
    const std::string root = engine::Resources::root().string();
    // A changed root forces a reload. The new table is assigned into the same static object, so
    // references handed out earlier then show the new values.
    if (!cached || root != cachedRoot) {
        AssetFields fields(std::string(kAsset) + ".json");
        cached = Load(fields);
        // Remembered even when the table had faults, so they are logged once per load and not on
        // every call.
        cachedRoot = root;
        fields.Log();
    }
    return *cached;
}

}  // namespace game
