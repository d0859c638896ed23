/*
 * Turns a level's JSON into a MapData, or into a list of faults naming the file, wave and field at
 * issue. Load runs the stages in order: it reads the asset, Parse checks shape and types while
 * filling the structs through a Reader, and Check then judges the values against the game's rules
 * and against the templates and paths that MapLimits answers for. Both stages carry on after a
 * fault, so one run can report several. They append to the caller's AssetFaults list, where wave 0
 * means the level as a whole and waves count from 1. Load returns a map only if that list did not
 * grow. ListLevels stands apart and works from file names alone.
 */
#include "levels/MapLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/core/JsonInt.h"
#include "engine/resources/Resources.h"
#include "gameplay/Item.h"
#include "levels/Formation.h"
#include "levels/LevelCatalog.h"
#include "levels/ThienThach.h"
#include "levels/paths/PathRegistry.h"

namespace game {

namespace {

using nlohmann::json;

// Upper bound (exclusive) for the bonus types in a wave's Bonus list. The fault text in Check
// spells the range out as "0-8", so the two have to change together.
constexpr int kTypeBulletCount = 9;  // Bullet1 .. None

// Whether a rock starting at `start` and flying along `dir` until it leaves at the bottom ever
// has its centre inside the visible field.
bool MeteorCrossesField(glm::vec3 start, glm::vec3 dir) {
    const float hx = Item::kFieldHalfWidth, hy = Item::kFieldHalfHeight;
    // A rock that does not descend never reaches the bottom line. Returning here also keeps the
    // division below away from zero and makes its sign meaningful.
    if (dir.y >= 0.f) return false;
    // The rock is removed once it reaches the bottom line.
    float t0 = 0.f, t1 = (ThienThach::kBottomY - start.y) / dir.y;
    // A negative time means the rock starts below the bottom line already, so it has no flight to
    // test.
    if (t1 < 0.f) return false;
    // Narrows the time window [t0, t1] to the part in which one coordinate lies within [lo, hi],
    // and reports whether any of it is left. With p = -5, d = 2 and the range [-3, 3], a is 1 and
    // b is 4, so the rock is inside that band from t = 1 to t = 4.
    auto clip = [&](float p, float d, float lo, float hi) {
        // No movement on this axis: the coordinate is inside for the whole flight or not at all,
        // and dividing by d is not possible.
        if (d == 0.f) return p >= lo && p <= hi;
        float a = (lo - p) / d, b = (hi - p) / d;
        // For a negative d the rock meets the upper edge first, so the two times come out
        // reversed.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    // Both calls shrink the same window. A rock that is within the width at one time and within
    // the height only at another is therefore rejected.
    return clip(start.x, dir.x, -hx, hx) && clip(start.y, dir.y, -hy, hy);
}

// Wording for the "found ..." half of a type fault. Signed and unsigned integers land in the
// default branch, so an integer that JsonInt turns down is reported as "a number".
const char* Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        case json::value_t::number_float: return "a real number";
        default: return "a number";
    }
}

// Reads fields of one JSON object, recording a fault for each missing or mistyped one.
class Reader {
public:
    // Keeps references to the file name and the fault list, so both must outlive the Reader. The
    // wave number is stamped on each fault it records.
    Reader(const std::string& file, int wave, AssetFaults& faults) : file_(file), wave_(wave), faults_(faults) {}

    // Besides recording the fault this clears ok for good; nothing sets it back. Parse relies on
    // that to decide whether the map may be returned.
    void Fault(const std::string& field, std::string message) {
        faults_.push_back({file_, wave_, field, std::move(message)});
        ok = false;
    }

    // The returned pointer points into obj and is valid only as long as that JSON value is. Null
    // means the fault is already recorded, so callers just skip the field.
    const json* Field(const json& obj, const char* key, const std::string& prefix) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            Fault(prefix + key, "missing");
            return nullptr;
        }
        return &*it;
    }

    // Has to be asked before get<int>(), which would quietly cut a real number such as 2.5 down to
    // 2.
    bool IsInt(const json& v) { return engine::JsonInt(v).has_value(); }

    // On a fault out keeps the value it came with. The same holds for the other single-value
    // readers below.
    void Int(const json& obj, const char* key, int& out, const std::string& prefix = {}) {
        if (auto* v = Field(obj, key, prefix)) {
            if (IsInt(*v))
                out = v->get<int>();
            else
                Fault(prefix + key, std::string("expected a whole number, found ") + Describe(*v));
        }
    }
    // Whole numbers are accepted too, so 2 and 2.0 read the same.
    void Float(const json& obj, const char* key, float& out, const std::string& prefix = {}) {
        if (auto* v = Field(obj, key, prefix)) {
            if (v->is_number() && std::isfinite(v->get<double>()))
                out = v->get<float>();
            else
                Fault(prefix + key, std::string("expected a number, found ") + Describe(*v));
        }
    }
    void Bool(const json& obj, const char* key, bool& out, const std::string& prefix = {}) {
        if (auto* v = Field(obj, key, prefix)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Fault(prefix + key, std::string("expected true or false, found ") + Describe(*v));
        }
    }
    void String(const json& obj, const char* key, std::string& out, const std::string& prefix = {}) {
        if (auto* v = Field(obj, key, prefix)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Fault(prefix + key, std::string("expected a string, found ") + Describe(*v));
        }
    }
    // Null covers both a missing field and one of the wrong type, each with its fault recorded. An
    // empty list is valid and comes back non-null.
    const json* List(const json& obj, const char* key, const std::string& prefix = {}) {
        auto* v = Field(obj, key, prefix);
        if (v && !v->is_array()) {
            Fault(prefix + key, std::string("expected a list, found ") + Describe(*v));
            return nullptr;
        }
        return v;
    }
    // A bad element is reported and left out, so out can be shorter than the JSON list and its
    // indices may shift. That does not reach the game, because the fault makes Parse drop the map.
    void IntList(const json& obj, const char* key, std::vector<int>& out) {
        if (auto* v = List(obj, key)) {
            for (std::size_t i = 0; i < v->size(); ++i) {
                if (IsInt((*v)[i]))
                    out.push_back((*v)[i].get<int>());
                else
                    Fault(std::string(key) + "[" + std::to_string(i) + "]", "expected a whole number");
            }
        }
    }
    void StringList(const json& obj, const char* key, std::vector<std::string>& out) {
        if (auto* v = List(obj, key)) {
            for (std::size_t i = 0; i < v->size(); ++i) {
                if ((*v)[i].is_string())
                    out.push_back((*v)[i].get<std::string>());
                else
                    Fault(std::string(key) + "[" + std::to_string(i) + "]", "expected a string");
            }
        }
    }
    // Records no fault itself; the caller words it. The output may be partly written on failure:
    // [1, 2, "a"] with n = 3 stores 1 and 2 before returning false, so read it only after true.
    bool Vector(const json& v, int n, float* out) {
        if (!v.is_array() || static_cast<int>(v.size()) != n) return false;
        for (int k = 0; k < n; ++k) {
            const auto& c = v[static_cast<std::size_t>(k)];
            if (!c.is_number() || !std::isfinite(c.get<double>())) return false;
            out[k] = c.get<float>();
        }
        return true;
    }
    void Vec3List(const json& obj, const char* key, std::vector<glm::vec3>& out) {
        if (auto* v = List(obj, key)) {
            for (std::size_t i = 0; i < v->size(); ++i) {
                float p[3];
                if (Vector((*v)[i], 3, p))
                    out.emplace_back(p[0], p[1], p[2]);
                else
                    Fault(std::string(key) + "[" + std::to_string(i) + "]", "expected [x, y, z]");
            }
        }
    }
    void Vec2(const json& obj, const char* key, glm::vec2& out) {
        if (auto* v = Field(obj, key, {})) {
            float p[2];
            if (Vector(*v, 2, p))
                out = {p[0], p[1]};
            else
                Fault(key, "expected [x, y]");
        }
    }

    // Covers this Reader's own faults only, whereas the fault list may also hold those of other
    // waves and files.
    bool ok = true;

private:
    const std::string& file_;
    int wave_;
    AssetFaults& faults_;
};

// The prefix must end in a dot, as in "Grid[0].listEnemy[2].", so that a field name can be
// appended to it directly.
void ParseEnemy(Reader& r, const json& j, const std::string& prefix, InfoEnemy& e) {
    if (!j.is_object()) {
        // Drops the trailing dot, because the fault concerns the entity and not one of its fields.
        r.Fault(prefix.substr(0, prefix.size() - 1), "expected an entity object");
        return;
    }
    // Read as a plain int and then cast, with no range check at this stage. Check later asks
    // MapLimits whether a template exists for the index.
    int type = 0;
    r.Int(j, "Type", type, prefix);
    e.Type = static_cast<TypeEnemy>(type);
    r.Int(j, "Health", e.Health, prefix);
    r.Int(j, "dx", e.dx, prefix);
    r.Int(j, "dy", e.dy, prefix);
    r.Float(j, "Delay", e.Delay, prefix);
    r.Float(j, "Speed", e.Speed, prefix);
    r.Int(j, "Arrow", e.Arrow, prefix);
}

// Every field is required, including those the wave's kind does not use; a meteor wave still has
// to carry namePath, for example. Keys that are not read here are ignored.
void ParseWave(Reader& r, const json& j, InfoMap& w) {
    if (!j.is_object()) {
        r.Fault("", "expected a wave object");
        return;
    }
    r.String(j, "TextWave", w.TextWave);
    r.Int(j, "Width", w.Width);
    r.Int(j, "row", w.row);
    r.Int(j, "column", w.column);
    r.Int(j, "idThienThach", w.idThienThach);
    r.Vec3List(j, "posSafe", w.posSafe);
    r.Vec3List(j, "posUnSafe", w.posUnSafe);
    r.Int(j, "TypeSort", w.TypeSort);
    r.Float(j, "Distance", w.Distance);
    r.IntList(j, "Bonus", w.Bonus);
    r.Float(j, "Time", w.Time);
    r.Float(j, "Speed", w.Speed);
    r.StringList(j, "namePath", w.namePath);
    r.Vec2(j, "posStart", w.posStart);
    r.Bool(j, "rotation", w.rotation);
    r.Int(j, "Count", w.Count);
    r.Bool(j, "Loop", w.Loop);
    r.Bool(j, "isFreeStyle", w.isFreeStyle);
    if (auto* grid = r.List(j, "Grid")) {
        for (std::size_t g = 0; g < grid->size(); ++g) {
            const std::string gp = "Grid[" + std::to_string(g) + "]";
            const auto& gj = (*grid)[g];
            if (!gj.is_object()) {
                r.Fault(gp, "expected a group object with \"listEnemy\"");
                continue;
            }
            GroupEnemy group;
            // Looked up by hand so that a bad group is reported under its full path, such as
            // "Grid[1].listEnemy", and the remaining groups are still read.
            auto it = gj.find("listEnemy");
            if (it == gj.end() || !it->is_array()) {
                r.Fault(gp + ".listEnemy", it == gj.end() ? "missing" : "expected a list");
                continue;
            }
            for (std::size_t k = 0; k < it->size(); ++k) {
                InfoEnemy e;
                // The entity is stored even if some of its fields were faulty. The numbers in the
                // prefix are positions in the JSON, so a fault points at the right entry.
                ParseEnemy(r, (*it)[k], gp + ".listEnemy[" + std::to_string(k) + "].", e);
                group.listEnemy.push_back(e);
            }
            w.Grid.push_back(std::move(group));
        }
    }
}

// The optional "pressure" object: every field of it is required once it is there.
void ParsePressure(Reader& r, const json& j, Pressure& p) {
    if (!j.is_object()) {
        r.Fault("pressure", std::string("expected an object, found ") + Describe(j));
        return;
    }
    // Unlike the wave and level objects, this one rejects keys it does not know. A misspelt
    // "shooter" therefore yields two faults: "pressure.shooter" is unknown and "pressure.shooters"
    // is missing.
    for (const auto& [key, value] : j.items())
        if (key != "shooters" && key != "fireEvery" && key != "diveEvery" && key != "dives")
            r.Fault("pressure." + key, "unknown field (expected shooters, fireEvery, diveEvery, dives)");
    r.Int(j, "shooters", p.shooters, "pressure.");
    // Start from the defaults already in p, which remain in place if a range cannot be read.
    glm::vec2 fire{p.fireLo, p.fireHi}, dive{p.diveLo, p.diveHi};
    auto range = [&](const char* key, glm::vec2& out) {
        auto it = j.find(key);
        float v[2];
        if (it == j.end())
            r.Fault(std::string("pressure.") + key, "missing");
        else if (!r.Vector(*it, 2, v))
            r.Fault(std::string("pressure.") + key, "expected [lo, hi] in seconds");
        else
            out = {v[0], v[1]};
    };
    range("fireEvery", fire);
    range("diveEvery", dive);
    // Once the object is present, p.dives holds a definite value and the default rule for unset
    // dives no longer applies to the level.
    bool dives = true;
    r.Bool(j, "dives", dives, "pressure.");
    p.fireLo = fire.x;
    p.fireHi = fire.y;
    p.diveLo = dive.x;
    p.diveHi = dive.y;
    p.dives = dives;
}

// Also runs on levels without a "pressure" object. The defaults of Pressure have to satisfy these
// bounds, or each such level would be refused.
void CheckPressure(const Pressure& p, const std::string& file, AssetFaults& faults) {
    if (p.shooters < 1 || p.shooters > Pressure::kMaxShooters)
        faults.push_back({file, 0, "pressure.shooters",
                          "must be 1 to " + std::to_string(Pressure::kMaxShooters) + ", found " + std::to_string(p.shooters)});
    // Written so that any one broken bound gives a single fault for the range. [0, 3] passes,
    // while [0, 0.1] fails because hi is below kMinUpper. The limits 30 and 0.2 are spelled out in
    // the message and must follow the constants.
    auto range = [&](const char* key, float lo, float hi) {
        if (lo < 0.f || hi < lo || hi > Pressure::kMaxInterval || hi < Pressure::kMinUpper)
            faults.push_back({file, 0, std::string("pressure.") + key,
                              "needs 0 <= lo <= hi <= 30 s and hi of at least 0.2 s (a tick every frame is no fight)"});
    };
    range("fireEvery", p.fireLo, p.fireHi);
    range("diveEvery", p.diveLo, p.diveHi);
}

}  // namespace

// Answers come from the catalogue and the path registry at the time of each check. Check skips a
// lookup whose function is empty, so a caller can supply only the limits it cares about.
MapLimits MapLimits::Default() {
    MapLimits l;
    l.hasEnemy = [](int t) { return LevelCatalog::HasEnemy(t); };
    l.hasMeteor = [](int t) { return LevelCatalog::HasMeteor(t); };
    l.hasBoss = [](int t) { return LevelCatalog::HasBoss(t); };
    l.hasPath = [](std::string_view n) { return PathRegistry::Has(n); };
    return l;
}

std::string MapLoader::AssetName(int level) { return "Maps/Map" + std::to_string(level); }

// Judges structure only. A returned map has its required fields with the right types, but its
// values may still be out of range until Check has run.
std::optional<MapData> MapLoader::Parse(const json& j, const std::string& file, AssetFaults& faults) {
    Reader top(file, 0, faults);
    if (!j.is_object()) {
        top.Fault("", "expected an object with \"lsInfo\", \"haveBoss\" and \"typeBoss\"");
        return std::nullopt;
    }
    MapData map;
    // Gathers the results of the per-wave Readers. The level's own fields are tracked separately
    // in top.ok, and both must hold at the end.
    bool ok = true;
    if (auto* waves = top.List(j, "lsInfo")) {
        for (std::size_t i = 0; i < waves->size(); ++i) {
            // A fresh Reader per wave gives its faults the right number: index 0 is reported as
            // wave 1.
            Reader r(file, static_cast<int>(i) + 1, faults);
            InfoMap w;
            ParseWave(r, (*waves)[i], w);
            ok = ok && r.ok;
            map.lsInfo.push_back(std::move(w));
        }
    }
    top.Bool(j, "haveBoss", map.haveBoss);
    // Absent is fine and leaves the defaults of Pressure in place.
    if (auto it = j.find("pressure"); it != j.end()) ParsePressure(top, *it, map.pressure);
    int boss = 0;
    top.Int(j, "typeBoss", boss);
    map.typeBoss = static_cast<TypeBoss>(boss);
    if (!ok || !top.ok) return std::nullopt;
    return map;
}

// Returns nothing: the verdict is whether faults grew. Expects a map that came through Parse.
void MapLoader::Check(const MapData& map, const std::string& file, const MapLimits& limits, AssetFaults& faults) {
    const int count = static_cast<int>(map.lsInfo.size());
    CheckPressure(map.pressure, file, faults);
    // typeBoss must be present in the file even without a boss, but its value matters only when
    // haveBoss is set.
    if (map.haveBoss && limits.hasBoss && !limits.hasBoss(static_cast<int>(map.typeBoss)))
        faults.push_back({file, 0, "typeBoss",
                          "no boss template at index " + std::to_string(static_cast<int>(map.typeBoss))});
    if (count == 0 && !map.haveBoss) faults.push_back({file, 0, "lsInfo", "a level without a boss needs at least one wave"});

    for (int i = 0; i < count; ++i) {
        const InfoMap& w = map.lsInfo[static_cast<std::size_t>(i)];
        const int wave = i + 1;
        auto fault = [&](std::string field, std::string message) {
            faults.push_back({file, wave, std::move(field), std::move(message)});
        };
        // With haveBoss the last entry of lsInfo belongs to the boss: of three waves, the third is
        // the boss wave. A boss level with no waves at all is accepted, as the loop then does not
        // run.
        const bool bossWave = map.haveBoss && wave == count;

        // Carrier draws: read at every wave start, the boss wave included.
        if (w.Bonus.size() < 2) {
            fault("Bonus", "needs at least two entries (minimum and maximum number of carriers), found " +
                               std::to_string(w.Bonus.size()));
        } else {
            // Bonus holds the minimum and maximum number of carriers, then the types to draw from.
            // [1, 3, 0, 4] means one to three carriers of type 0 or 4, while [0, 0] draws none and
            // so needs neither a type nor a positive Count.
            const int lo = w.Bonus[0], hi = w.Bonus[1];
            if (lo < 0 || hi < lo)
                fault("Bonus", "the carrier range [" + std::to_string(lo) + ", " + std::to_string(hi) +
                                   "] must satisfy 0 <= minimum <= maximum");
            if (hi > 0 && w.Bonus.size() < 3)
                fault("Bonus", "carriers can be drawn (maximum " + std::to_string(hi) +
                                   ") but no TypeBullet follows the two counts");
            if (hi > 0 && w.Count < 1) fault("Count", "carriers can be drawn, so Count must be at least 1");
            for (std::size_t k = 2; k < w.Bonus.size(); ++k)
                if (w.Bonus[k] < 0 || w.Bonus[k] >= kTypeBulletCount)
                    fault("Bonus[" + std::to_string(k) + "]",
                          "not a TypeBullet value (0-8): " + std::to_string(w.Bonus[k]));
        }
        if (w.Count < 0) fault("Count", "must not be negative");
        if (w.Distance <= 0.f) fault("Distance", "must be greater than 0");
        if (w.Width < 1) fault("Width", "must be at least 1");
        for (std::size_t k = 0; k < w.posSafe.size(); ++k)
            if (w.posSafe[k].z != 0.f) fault("posSafe[" + std::to_string(k) + "]", "z must be 0");
        for (std::size_t k = 0; k < w.posUnSafe.size(); ++k)
            if (w.posUnSafe[k].z != 0.f) fault("posUnSafe[" + std::to_string(k) + "]", "z must be 0");
        // The checks above still hold for the boss wave; the ones below do not, so its Grid may be
        // empty.
        if (bossWave) continue;  // its entities are not spawned

        const auto entities = w.Entities();
        if (entities.empty()) fault("Grid", "the wave has no entities");

        const bool meteor = w.isMeteorWave();
        bool pathWave = false;
        if (!meteor) {
            // The first entry decides the kind of an enemy wave: "" makes it a grid wave, anything
            // else a path wave. The test comes before trimming, so an entry that trims to nothing
            // counts as a path wave and is then reported as blank.
            if (w.namePath.empty()) {
                fault("namePath", "an enemy wave needs at least one entry (\"\" for a grid wave)");
            } else if (!w.namePath[0].empty()) {
                pathWave = true;
                if (w.namePath.size() < 2)
                    fault("namePath", "a path wave needs two entries (the second may be \"\")");
                // Only the first two entries are looked at; further ones are neither checked nor
                // reported.
                for (std::size_t k = 0; k < w.namePath.size() && k < 2; ++k) {
                    const std::string name = PathRegistry::Trim(w.namePath[k]);
                    const std::string field = "namePath[" + std::to_string(k) + "]";
                    if (name.empty()) {
                        // A blank second entry is allowed, a blank first one is not.
                        if (k == 0) fault(field, "the path name is blank");
                        continue;
                    }
                    if (limits.hasPath && !limits.hasPath(name))
                        fault(field, "no waypoint path named '" + name + "' (expected assets/Paths/" + name + ".json)");
                }
                // Each kind of wave has its own timing field: path and meteor waves need the
                // wave's Speed, a grid wave needs Time.
                if (w.Speed <= 0.f) fault("Speed", "a path wave needs a follow speed greater than 0");
            } else if (w.Time <= 0.f) {
                fault("Time", "a grid wave needs an entry-time factor greater than 0");
            }
        } else if (w.Speed <= 0.f) {
            fault("Speed", "a meteor wave needs a speed greater than 0");
        }

        if (entities.size() > static_cast<std::size_t>(kMaxEntitiesPerWave))
            fault("Grid", "the wave has " + std::to_string(entities.size()) + " entities; at most " +
                              std::to_string(kMaxEntitiesPerWave) + " are allowed");
        // Count is a separate number in the file and is not compared with the entities listed, so
        // it needs its own cap.
        if (w.Count > kMaxEntitiesPerWave)
            fault("Count", "must be at most " + std::to_string(kMaxEntitiesPerWave) + ", found " + std::to_string(w.Count));

        std::size_t ordinal = 0;
        for (std::size_t g = 0; g < w.Grid.size(); ++g) {
            for (std::size_t k = 0; k < w.Grid[g].listEnemy.size(); ++k, ++ordinal) {
                const InfoEnemy& e = w.Grid[g].listEnemy[k];
                // Same form as the prefix ParseEnemy gets, so faults from both stages name an
                // entity alike.
                const std::string p = "Grid[" + std::to_string(g) + "].listEnemy[" + std::to_string(k) + "].";
                const int type = static_cast<int>(e.Type);
                if (meteor) {
                    if (limits.hasMeteor && !limits.hasMeteor(type))
                        fault(p + "Type", "no meteor template at index " + std::to_string(type));
                    // Converts the grid cell to a position using the wave's own Distance and Width
                    // instead of LoadMap's shared values, so a level can be checked while another
                    // is being played. idThienThach selects both the sideways offset and the
                    // flight direction.
                    const glm::vec3 start =
                        Formation::GridToVector2(static_cast<float>(e.dx), static_cast<float>(e.dy), w.Distance, w.Width) +
                        glm::vec3(Formation::MeteorOffset(w.idThienThach), 0.f, 0.f);
                    if (!MeteorCrossesField(start, Formation::MeteorDirection(w.idThienThach)))
                        fault(p + "dx", "the rock's path from (" + std::to_string(e.dx) + ", " + std::to_string(e.dy) +
                                            ") never enters the visible field; move it so it crosses the screen");
                } else if (limits.hasEnemy && !limits.hasEnemy(type)) {
                    fault(p + "Type", "no enemy template at index " + std::to_string(type));
                }
                if (e.Health < 1) fault(p + "Health", "must be at least 1");
                if (e.Delay < 0.f) fault(p + "Delay", "must not be negative");
                if (e.dx < 0) fault(p + "dx", "must not be negative");
                if (e.dy < 0) fault(p + "dy", "must not be negative");
                // Path entities may leave their own Speed at 0, since a path wave is required to
                // have a wave Speed instead.
                if (!meteor && !pathWave && e.Speed <= 0.f) fault(p + "Speed", "a grid enemy needs a speed factor greater than 0");
                // Arrow is checked for grid waves with TypeSort 0 only; other waves may hold any
                // value there.
                if (!meteor && !pathWave && w.TypeSort == 0 && e.Arrow != 1 && e.Arrow != -1)
                    fault(p + "Arrow", "entry shape 0 needs a side of 1 or -1");
            }
        }
    }
}

std::optional<MapData> MapLoader::Load(int level, AssetFaults& faults) {
    return Load(level, faults, MapLimits::Default());
}

std::optional<MapData> MapLoader::Load(int level, AssetFaults& faults, const MapLimits& limits) {
    const std::string file = FileName(level);
    // The caller's list may already hold faults from other levels, so only growth counts. With two
    // old faults and none added here, the level still loads.
    const std::size_t before = faults.size();
    if (level < 1) {
        faults.push_back({file, 0, "", "level numbers start at 1"});
        return std::nullopt;
    }
    std::string error;
    auto j = engine::Resources::LoadJson(AssetName(level), &error);
    if (!j) {
        faults.push_back({file, 0, "", error.empty() ? "could not be read" : error});
        return std::nullopt;
    }
    auto map = Parse(*j, file, faults);
    if (map) Check(*map, file, limits, faults);
    // Covers both stages at once: a failed Parse has added faults, and Check reports in no other
    // way.
    if (faults.size() != before) return std::nullopt;
    return map;
}

// Pass null to ignore badly named files. The contents are not opened, so a listed level can still
// fail to load.
std::vector<int> MapLoader::ListLevels(AssetFaults* faults) {
    std::vector<int> levels;
    const auto dir = engine::Resources::root() / "Maps";
    std::error_code ec;
    // A missing Maps folder gives an empty list and no fault.
    if (!std::filesystem::is_directory(dir, ec)) return levels;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string name = e.path().filename().string();
        const std::string stem = e.path().stem().string();
        // Accepts "Map" followed by digits without a leading zero: Map12.json gives 12, while
        // Map.json and Map012.json are refused. The length test must precede stem[3]. At most 12
        // characters leaves nine digits, and 999999999 still fits an int, so std::stoi cannot
        // overflow.
        bool good = e.path().extension() == ".json" && stem.size() > 3 && stem.rfind("Map", 0) == 0 &&
                    stem[3] != '0' && stem.size() <= 12 &&
                    std::all_of(stem.begin() + 3, stem.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (good)
            levels.push_back(std::stoi(stem.substr(3)));
        else if (faults && e.path().extension() == ".json")
            faults->push_back({"Maps/" + name, 0, "", "level files are named Map<N>.json (N from 1, no leading zeros)"});
    }
    // Directory order is unspecified. Sorting the numbers, not the names, puts level 2 before
    // level 10.
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace game
