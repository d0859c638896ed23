/*
 * Supplies the volley patterns and fire intervals of the weapons from a JSON asset. The first
 * request loads and checks the asset, and later ones read the cached result until the resource
 * root changes. Problems are collected during loading and logged once per load, while the parts
 * that fail keep their default values.
 */
#include "gameplay/BulletPatterns.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/resources/AssetFields.h"
#include "engine/resources/Resources.h"

namespace game {

namespace {

constexpr const char* kAsset = "Data/Weapons";
// The order matters: a name's position is its index in both interval and volleys, and FireInterval
// relies on the same order.
constexpr std::array<const char*, 4> kWeapons{"Bullet1", "Bullet2", "Bullet3", "Bullet4"};

// [x, y, heading, damage multiplier, speed]
bool Shot(engine::AssetFields& f, const nlohmann::json& j, const std::string& at, PatternShot& s) {
    const auto number = [](const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); };
    // The size is tested before any element is read. A rejected shot leaves s as it was; [0, 1, 0,
    // 2, 8] passes, while a speed of 0 does not.
    if (!j.is_array() || j.size() != 5 || !number(j[0]) || !number(j[1]) || !number(j[2]) || !number(j[3]) ||
        !number(j[4]) || j[3].get<double>() <= 0 || j[4].get<double>() <= 0) {
        f.Report(at, "expected [x, y, heading, damage, speed], damage and speed above 0");
        return false;
    }
    s = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>(), j[4].get<float>()};
    return true;
}

}  // namespace

BulletPatterns::Weapons BulletPatterns::Load(engine::AssetFields& f) {
    Weapons w;
    const auto root = f.Root(kAsset);
    if (!root) return w;
    f.Only(*root, "", {"fireInterval", "volleys"});
    if (const nlohmann::json* fire = f.Object(*root, "", "fireInterval")) {
        f.Only(*fire, "fireInterval", {"Bullet1", "Bullet2", "Bullet3", "Bullet4", "others"});
        for (std::size_t k = 0; k < kWeapons.size(); ++k) f.Number(*fire, "fireInterval", kWeapons[k], w.interval[k], 0.02f, 5.f);
        f.Number(*fire, "fireInterval", "others", w.otherInterval, 0.02f, 5.f);
    }
    const nlohmann::json* volleys = f.Object(*root, "", "volleys");
    // Intervals read above are kept even when there are no volleys.
    if (!volleys) return w;
    f.Only(*volleys, "volleys", {"Bullet1", "Bullet2", "Bullet3", "Bullet4"});
    for (std::size_t k = 0; k < kWeapons.size(); ++k) {
        const std::string at = std::string("volleys.") + kWeapons[k];
        const nlohmann::json* rows = f.List(*volleys, "volleys", kWeapons[k]);
        if (!rows) continue;
        // Rows are found by position, so a table with the wrong number of rows is skipped whole
        // rather than filled in part.
        if (rows->size() != kRows) {
            f.Report(at, "expected " + std::to_string(kRows) + " rows (weapon levels 1 to 11, then 12 and up)");
            continue;
        }
        for (std::size_t i = 0; i < kRows; ++i) {
            const nlohmann::json& row = (*rows)[i];
            const std::string rowAt = at + "[" + std::to_string(i) + "]";
            // The upper bound also keeps the shot index below within 0 to 11. A bad row is skipped
            // and the others still load.
            if (!row.is_array() || row.empty() || row.size() > 12) {
                f.Report(rowAt, "expected a list of 1 to 12 shots");
                continue;
            }
            PatternRow& out = w.volleys[k][i];
            out.count = static_cast<int>(row.size());
            for (std::size_t j = 0; j < row.size(); ++j) Shot(f, row[j], rowAt + "[" + std::to_string(j) + "]", out.shots[j]);
        }
    }
    return w;
}

// The reference points into the cache, so its contents change when a new root triggers a reload. A
// load with errors is cached too, which avoids reading and logging again on every volley.
const BulletPatterns::Weapons& BulletPatterns::Get() {
    static std::optional<Weapons> cached;
    static std::string cachedRoot;
    // Asked on every volley: the root is compared in place, not copied.
    const std::string& root = engine::Resources::root().native();
    if (!cached || root != cachedRoot) {
        engine::AssetFields fields(std::string(kAsset) + ".json");
        cached = Load(fields);
        cachedRoot = root;
        fields.Log();
    }
    return *cached;
}

// The table's value picks the weapon and RowIndex turns n into the row.
const PatternRow& BulletPatterns::Row(Table table, int n) {
    return Get().volleys[static_cast<std::size_t>(table)][static_cast<std::size_t>(RowIndex(n))];
}

// Types without an interval of their own share the "others" value.
float BulletPatterns::FireInterval(TypeBullet type) {
    const Weapons& w = Get();
    switch (type) {
        case TypeBullet::Bullet1: return w.interval[0];
        case TypeBullet::Bullet2: return w.interval[1];
        case TypeBullet::Bullet3: return w.interval[2];
        case TypeBullet::Bullet4: return w.interval[3];
        default: return w.otherInterval;
    }
}

}  // namespace game
