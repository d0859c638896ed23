/*
 * Turns the two JSON assets into typed rows, checking presence, range and spelling as it goes.
 * Every reader reports to an AssetFields object, which gathers faults instead of stopping at the
 * first one. A row is built in a local variable, and the fault count taken before it is compared
 * with the count after: only an unchanged count lets the row into the table. That is why the
 * readers can ignore most return values. Once an asset is done, its faults are copied to the
 * table, so a caller gets the good rows and the complaints together.
 */
#include "levels/EnemyTable.h"

#include <nlohmann/json.hpp>

#include "engine/resources/AssetFields.h"
#include "levels/LevelCatalog.h"

namespace game {

namespace {

using engine::AssetFields;
using nlohmann::json;

// Upper limit for the health of kinds and bosses.
constexpr float kBig = 1e6f;

// The level data's slot of template `id` ("Enemies/Enemy7" -> 6), or -1.
template <class PathOf>
int SlotOf(const std::string& id, int count, PathOf pathOf, const char* folder) {
    // Compares whole paths, so a slot for which pathOf gives an empty string can't match any id.
    // ReadEnemies relies on this to keep the barrier out of the kinds.
    for (int t = 0; t < count; ++t)
        if (pathOf(t) == std::string(folder) + "/" + id) return t;
    return -1;
}

// Leaves `out` as it was on failure. Callers drop the result, since the reported fault is enough
// to keep the row out.
bool Shot(AssetFields& f, const json& obj, const std::string& at, TypeItem& out) {
    std::string name;
    if (!f.String(obj, at, "shot", name)) return false;
    const auto t = TypeItemFromString(name);
    // Two tests are needed: a name such as "Gold" is a valid item, which Loot accepts, but it is
    // not a shot.
    if (!t || (*t != TypeItem::Trung && *t != TypeItem::Shit && *t != TypeItem::BulletEnemy9)) {
        f.Report(AssetFields::Path(at, "shot"), "expected \"Trung\", \"Shit\" or \"BulletEnemy9\"");
        return false;
    }
    out = *t;
    return true;
}

// Gives the position of the name in `names`, so the order of that list carries meaning for the
// caller. `out` is untouched when nothing matches.
bool Choice(AssetFields& f, const json& obj, const std::string& at, const char* key,
            std::initializer_list<const char*> names, int& out) {
    std::string name;
    if (!f.String(obj, at, key, name)) return false;
    int i = 0;
    std::string expected;
    for (const char* n : names) {
        if (name == n) {
            out = i;
            return true;
        }
        // Builds the list for the fault message while searching: the first name gets just an
        // opening quote, later ones a comma before it, giving "path", "zigzag".
        expected += (i ? ", \"" : "\"") + std::string(n) + "\"";
        ++i;
    }
    f.Report(AssetFields::Path(at, key), "expected one of " + expected);
    return false;
}

// The traits of a kind; `split` and `card` are null or an object.
void Traits(AssetFields& f, const json& j, const std::string& at, EnemyKindRow& r) {
    EnemyTraits& t = r.traits;
    int fire = 0;
    // The names must stand in the order of EnemyTraits::Fire, as the index is cast straight to it:
    // "fan" is index 2, which is Fire::Fan. A new fire mode has to be added at the same position
    // in both.
    if (Choice(f, j, at, "fire", {"drop", "aimed", "fan", "aimedFan"}, fire)) t.fire = static_cast<EnemyTraits::Fire>(fire);
    f.Int(j, at, "shots", t.shots, 1, 7);
    f.Number(j, at, "spread", t.spread, 0.f, 60.f);
    // 0 keeps the shot's own speed; a speed of its own stays dodgeable.
    if (f.Number(j, at, "shotSpeed", t.shotSpeed, 0.f, 9.f) && t.shotSpeed > 0.f && t.shotSpeed < 1.f)
        f.Report(AssetFields::Path(at, "shotSpeed"), "expected 0 (the shot's own) or a speed from 1 to 9");
    f.Number(j, at, "diveChance", t.diveChance, 0.f, 1.f);
    f.Number(j, at, "sway", t.sway, 0.f, 1.2f);
    f.Number(j, at, "entrySpeed", t.entrySpeed, 0.25f, 4.f);
    int entry = 0;
    if (Choice(f, j, at, "entry", {"path", "zigzag"}, entry)) t.zigzag = entry == 1;
    f.Number(j, at, "toughness", t.toughness, 0.1f, 20.f);
    f.Number(j, at, "shield", t.shield, 0.f, 20.f);
    // The key has to be present even when there is no split, so that a forgotten field is told
    // apart from a deliberate null. With null, splitCount stays 0, which CheckSplits and
    // EnemyTraits::Plain take as no split.
    if (!j.contains("split")) {
        f.Report(AssetFields::Path(at, "split"), "missing (null for none)");
    } else if (!j["split"].is_null()) {
        if (const json* s = f.Object(j, at, "split")) {
            const std::string where = at + ".split";
            f.Only(*s, where, {"into", "count", "health"});
            f.String(*s, where, "into", t.splitInto);
            // Starts at 1 because 0 already means no split; that case is written as null.
            f.Int(*s, where, "count", t.splitCount, 1, 4);
            f.Number(*s, where, "health", t.splitHealth, 0.05f, 2.f);
        }
    }
    // Same rule as for the split: null is allowed, absence is not. Null leaves both texts empty,
    // which means no card, so a card that is given must not have an empty name or line.
    if (!j.contains("card")) {
        f.Report(AssetFields::Path(at, "card"), "missing (null for none)");
    } else if (!j["card"].is_null()) {
        if (const json* c = f.Object(j, at, "card")) {
            const std::string where = at + ".card";
            f.Only(*c, where, {"name", "line"});
            if (f.String(*c, where, "name", r.cardName) && r.cardName.empty()) f.Report(where + ".name", "is empty");
            if (f.String(*c, where, "line", r.cardLine) && r.cardLine.empty()) f.Report(where + ".line", "is empty");
        }
    }
}

// What a kind leaves behind must be a kind of the table that leaves nothing itself.
void CheckSplits(AssetFields& f, const EnemyTable& table) {
    // Looks up targets among the rows already accepted, so a target whose own row had a fault is
    // reported here too. With A splitting into B and B into C, A gets the fault, because B has a
    // splitCount above 0. A kind that names itself fails the same test, which rules out endless
    // splitting.
    for (std::size_t i = 0; i < table.kinds.size(); ++i) {
        const EnemyTraits& t = table.kinds[i].traits;
        if (t.splitCount == 0) continue;
        const EnemyKindRow* into = table.Kind(t.splitInto);
        const std::string at = table.kinds[i].id + ".split.into";
        if (!into) f.Report(at, "\"" + t.splitInto + "\" is not an enemy kind of this table");
        else if (into->traits.splitCount > 0) f.Report(at, "\"" + t.splitInto + "\" splits itself; a split ends at one step");
    }
}

// The entries of a list that name a template of `count` slots by id, each once; every slot whose
// path the catalogue gives needs its row.
template <class PathOf, class ReadRow>
void ReadRows(AssetFields& f, const json& root, const char* key, int count, PathOf pathOf, const char* folder,
              ReadRow readRow) {
    const json* list = f.List(root, "", key);
    if (!list) return;
    // One flag per slot of the level data, used both to refuse a second row and to find slots left
    // without one.
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        std::string id;
        // Without an id there is no slot to check the row against, so the entry is skipped and the
        // rest of the list is still read.
        if (!f.String((*list)[i], at, "id", id)) continue;
        const int slot = SlotOf(id, count, pathOf, folder);
        if (slot < 0) {
            f.Report(at + ".id", "\"" + id + "\" is not a template the level data can name");
            continue;
        }
        if (seen[static_cast<std::size_t>(slot)]) {
            f.Report(at + ".id", "\"" + id + "\" has a row already");
            continue;
        }
        // Set before the row is read: a row with a bad field then gets the fault for that field,
        // but not a second one claiming that it is absent.
        seen[static_cast<std::size_t>(slot)] = true;
        readRow((*list)[i], at, id, slot);
    }
    // An empty path marks a slot that needs no row here. The message shows the part after the
    // slash, "Enemy7" for "Enemies/Enemy7", which is the form the id takes in the asset.
    for (int t = 0; t < count; ++t) {
        const std::string path = pathOf(t);
        if (!path.empty() && !seen[static_cast<std::size_t>(t)]) f.Report(key, "no row for \"" + path.substr(path.find('/') + 1) + "\"");
    }
}

void ReadEnemies(EnemyTable& table) {
    AssetFields f(std::string(EnemyTable::kEnemiesAsset) + ".json");
    if (auto root = f.Root(EnemyTable::kEnemiesAsset)) {
        f.Only(*root, "", {"kinds", "barrier", "meteors"});
        // The barrier shares the slot numbers of the enemies but has an object of its own in the
        // asset. Giving its slot an empty path makes ReadRows refuse it as a kind and not ask for
        // a row.
        const int barrierSlot = static_cast<int>(TypeEnemy::ThienThach1);
        auto enemyPath = [barrierSlot](int t) { return t == barrierSlot ? std::string() : LevelCatalog::EnemyTemplatePath(t); };
        ReadRows(f, *root, "kinds", LevelCatalog::kEnemyCount, enemyPath, "Enemies",
                 [&](const json& j, const std::string& at, const std::string& id, int slot) {
                     // Taken per row, so that faults of earlier rows don't keep this one out.
                     const std::size_t before = f.faults().size();
                     f.Only(j, at, {"id", "art", "radius", "health", "shot", "attackEvery", "fire", "shots", "spread",
                                    "shotSpeed", "diveChance", "sway", "entrySpeed", "entry", "toughness", "shield",
                                    "split", "card"});
                     // Fields not named here start at the defaults of EnemyKindRow and its traits;
                     // what the asset gives then replaces them.
                     EnemyKindRow r{.id = id, .type = slot};
                     f.String(j, at, "art", r.art);
                     f.Number(j, at, "radius", r.radius, 0.05f, 3.f);
                     f.Number(j, at, "health", r.health, 1.f, kBig);
                     Shot(f, j, at, r.shot);
                     f.Int(j, at, "attackEvery", r.attackEvery, 0, 1000);
                     Traits(f, j, at, r);
                     if (f.faults().size() == before) table.kinds.push_back(std::move(r));
                 });
        // Has to wait until all kinds are read, as a kind may split into one that comes later in
        // the list.
        CheckSplits(f, table);
        if (const json* b = f.Object(*root, "", "barrier")) {
            const std::size_t before = f.faults().size();
            f.Only(*b, "barrier", {"id", "art", "crackedArt", "size", "shot"});
            BarrierRow r{.type = barrierSlot};
            // The id is fixed by the catalogue and checked rather than looked up. substr(8) cuts
            // "Enemies/" off the path for the message.
            if (f.String(*b, "barrier", "id", r.id) && "Enemies/" + r.id != LevelCatalog::EnemyTemplatePath(barrierSlot))
                f.Report("barrier.id", "expected \"" + LevelCatalog::EnemyTemplatePath(barrierSlot).substr(8) + "\"");
            f.String(*b, "barrier", "art", r.art);
            f.String(*b, "barrier", "crackedArt", r.crackedArt);
            f.Pair(*b, "barrier", "size", r.size.x, r.size.y, 0.05f, 5.f);
            Shot(f, *b, "barrier", r.shot);
            if (f.faults().size() == before) table.barrier = std::move(r);
        }
        // Meteors have slot numbers and a catalogue of their own, and the path function is passed
        // unchanged, with no slot held back as for the kinds.
        ReadRows(f, *root, "meteors", LevelCatalog::kMeteorCount, &LevelCatalog::MeteorTemplatePath, "Meteors",
                 [&](const json& j, const std::string& at, const std::string& id, int slot) {
                     const std::size_t before = f.faults().size();
                     f.Only(j, at, {"id", "art", "radius", "spin"});
                     MeteorRow r{.id = id, .type = slot};
                     f.String(j, at, "art", r.art);
                     f.Number(j, at, "radius", r.radius, 0.05f, 3.f);
                     // The sign gives the direction of the turn, hence a range on both sides of
                     // zero.
                     f.Number(j, at, "spin", r.spin, -1000.f, 1000.f);
                     if (f.faults().size() == before) table.meteors.push_back(std::move(r));
                 });
    }
    // Stands outside the block above so that faults are also passed on when the root could not be
    // read. `f` ends with this function, so they must be copied out here.
    for (const AssetFields::Fault& fault : f.faults()) table.faults.push_back({f.file(), 0, fault.field, fault.message});
}

// Appends to `items` and keeps repeated names as separate entries. Reading goes on after a bad
// count or item, so one load reports them all.
bool Loot(AssetFields& f, const json& row, const std::string& at, int& lo, int& hi, std::vector<TypeItem>& items) {
    const json* loot = f.Object(row, at, "loot");
    if (!loot) return false;
    const std::string where = at + ".loot";
    f.Only(*loot, where, {"count", "items"});
    bool ok = f.IntRange(*loot, where, "count", lo, hi, 0, 500);
    const json* list = f.List(*loot, where, "items");
    if (!list) return false;
    if (list->empty()) f.Report(where + ".items", "needs at least one item");
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The type is tested first because get<std::string>() throws on a value that is not a
        // string; such an entry becomes nullopt and is reported by its index.
        const auto t = (*list)[i].is_string() ? TypeItemFromString((*list)[i].get<std::string>()) : std::nullopt;
        if (t) items.push_back(*t);
        else f.Report(where + ".items[" + std::to_string(i) + "]", "expected the name of an item (\"Gold\", \"DuiGa\", ...)");
    }
    return ok && !items.empty();
}

// Writes straight into `n` and returns nothing, so a caller that must know whether the shot was
// good has to compare fault counts.
void ReadNway(AssetFields& f, const json& row, const std::string& at, const char* key, NwayConfig& n) {
    const json* j = f.Object(row, at, key);
    if (!j) return;
    const std::string where = AssetFields::Path(at, key);
    f.Only(*j, where, {"ways", "between", "bullets", "lineDelay", "speed", "look"});
    f.Int(*j, where, "ways", n.ways, 1, 15);
    f.Int(*j, where, "bullets", n.bullets, 1, 60);
    f.Number(*j, where, "between", n.between, 0.f, 40.f);
    f.Number(*j, where, "lineDelay", n.lineDelay, 0.05f, 3.f);
    // Uses the limits of PatternConfig, which keeps the bullets of both kinds of fight within the
    // same speeds.
    f.Number(*j, where, "speed", n.speed, PatternConfig::kMinSpeed, PatternConfig::kMaxSpeed);
    std::string look;
    if (f.String(*j, where, "look", look)) {
        if (look == "orb" || look == "bolt") n.look = look == "bolt" ? BulletLook::Bolt : BulletLook::Orb;
        else f.Report(where + ".look", "expected \"orb\" or \"bolt\"");
    }
}

// The moves both kinds of fight share.
void ReadMoves(AssetFields& f, const json& moves, const std::string& m, BossMoves& out) {
    if (const json* list = f.List(moves, m, "motions")) {
        // The asset's list replaces any default motions instead of adding to them.
        out.motions.clear();
        if (list->empty()) f.Report(m + ".motions", "needs at least one motion");
        static constexpr const char* kNames[] = {"roam", "sweep", "dash", "orbit", "teleport", "charge"};
        for (std::size_t i = 0; i < list->size(); ++i) {
            // An entry that is not a string becomes an empty name, which matches none of the six
            // and ends in the same fault as a misspelt one.
            const std::string name = (*list)[i].is_string() ? (*list)[i].get<std::string>() : std::string();
            int k = 0;
            while (k < 6 && name != kNames[k]) ++k;
            // The index is cast to Motion, so kNames must follow the order of that enum, and the
            // limit of 6 must follow the length of kNames.
            if (k < 6) out.motions.push_back(static_cast<BossMoves::Motion>(k));
            else f.Report(m + ".motions[" + std::to_string(i) + "]", "expected roam, sweep, dash, orbit, teleport or charge");
        }
    }
    f.Range(moves, m, "travel", out.travelMin, out.travelMax, 0.5f, 20.f);
    f.Range(moves, m, "hold", out.holdMin, out.holdMax, 0.5f, 30.f);
    f.Number(moves, m, "moveDelay", out.moveDelay, 0.f, 5.f);
    f.Number(moves, m, "roamX", out.roamX, 0.5f, 3.f);
    f.Number(moves, m, "roamMaxY", out.roamMaxY, 0.f, 4.5f);
    f.Number(moves, m, "rageBelow", out.rageBelow, 0.f, 1.f);
    f.Number(moves, m, "rageTravel", out.rageTravel, 0.3f, 2.f);
}

// A third shot is null or a shot like the other two.
template <class Read>
void ReadThird(AssetFields& f, const json& j, const std::string& at, const char* key, Read read) {
    // `read` runs just for a value other than null; with null the caller's optional stays empty,
    // which means the boss has no third shot.
    if (!j.contains(key)) f.Report(AssetFields::Path(at, key), "missing (null for none)");
    else if (!j[key].is_null()) read();
}

void ReadBoss(AssetFields& f, const json& j, const std::string& id, BossRow& r) {
    // Boss rows are keyed by id, so the id itself begins each field path, as in "Boss3.health".
    const std::string& at = id;
    // The kind of fight decides which fields the row needs.
    std::string fight;
    // Without a valid kind of fight it is unknown which fields belong to the row, so reading ends
    // with this one fault rather than a series of misleading ones.
    if (!f.String(j, at, "fight", fight)) return;
    if (fight != "pattern" && fight != "nway") {
        f.Report(at + ".fight", "expected \"pattern\" or \"nway\"");
        return;
    }
    r.fight = fight == "nway" ? BossRow::Fight::Nway : BossRow::Fight::Pattern;
    f.String(j, at, "art", r.art);
    f.Number(j, at, "health", r.health, 1.f, kBig);
    f.Number(j, at, "radius", r.radius, 0.2f, 5.f);
    // Null when the object can't be used. The branches below then skip the moves but go on
    // checking shots and loot.
    const json* moves = f.Object(j, at, "moves");
    const std::string m = at + ".moves";
    if (r.fight == BossRow::Fight::Pattern) {
        // The permitted keys differ by fight: a pattern boss giving "n0", or an n-way boss giving
        // "p0" or "patternKeys", has a fault.
        f.Only(j, at, {"fight", "art", "health", "radius", "p0", "p1", "p2", "moves", "loot", "logBomb", "patternKeys"});
        // Read gives an empty optional on failure, in which case the default shot stays in `r`.
        if (auto c = PatternConfig::Read(f, j, at, "p0")) r.p0 = *c;
        if (auto c = PatternConfig::Read(f, j, at, "p1")) r.p1 = *c;
        ReadThird(f, j, at, "p2", [&] {
            if (auto c = PatternConfig::Read(f, j, at, "p2")) r.p2 = *c;
        });
        PatternBoss::Style& s = r.pattern;
        if (moves) {
            f.Only(*moves, m, {"shotOnArrival", "firstMove", "firstMoveWholeSeconds", "roamMinY", "killTweensOnMove",
                               "motions", "travel", "hold", "moveDelay", "roamX", "roamMaxY", "rageBelow", "rageTravel"});
            // Fills the part of the style common to both fights; the lines after it read what only
            // pattern bosses have.
            ReadMoves(f, *moves, m, s.moves);
            f.Bool(*moves, m, "shotOnArrival", s.shotOnArrival);
            f.Range(*moves, m, "firstMove", s.firstMoveMin, s.firstMoveMax, 0.f, 60.f);
            f.Bool(*moves, m, "firstMoveWholeSeconds", s.firstMoveWholeSeconds);
            f.Number(*moves, m, "roamMinY", s.roamMinY, -6.f, 3.5f);
            f.Bool(*moves, m, "killTweensOnMove", s.killTweensOnMove);
        }
        Loot(f, j, at, s.lootMin, s.lootMax, s.loot);
        f.Bool(j, at, "logBomb", s.logBomb);
        f.Bool(j, at, "patternKeys", s.patternKeys);
    } else {
        f.Only(j, at, {"fight", "art", "health", "radius", "n0", "n1", "n2", "moves", "loot", "logBomb"});
        ReadNway(f, j, at, "n0", r.n0);
        ReadNway(f, j, at, "n1", r.n1);
        ReadThird(f, j, at, "n2", [&] {
            // Read into a local first, so that `n2` is set only by a shot without faults.
            NwayConfig n;
            const std::size_t before = f.faults().size();
            ReadNway(f, j, at, "n2", n);
            if (f.faults().size() == before) r.n2 = n;
        });
        NwayBoss::Style& s = r.nway;
        if (moves) {
            f.Only(*moves, m, {"patrolY", "killTweensOnMove", "motions", "travel", "hold", "moveDelay", "roamX",
                               "roamMaxY", "rageBelow", "rageTravel"});
            // patrolY stays out of the shared moves because only this fight has it. An absent key
            // is not the same as null: it goes on to the number check below.
            ReadMoves(f, *moves, m, s.moves);
            // null: roams the upper box; a number: patrols that line.
            if (moves->contains("patrolY") && (*moves)["patrolY"].is_null()) s.patrolY.reset();
            else if (float y = 0.f; f.Number(*moves, m, "patrolY", y, -6.f, 6.f)) s.patrolY = y;
            f.Bool(*moves, m, "killTweensOnMove", s.killTweensOnMove);
        }
        Loot(f, j, at, s.lootMin, s.lootMax, s.loot);
        f.Bool(j, at, "logBomb", s.logBomb);
    }
}

void ReadBosses(EnemyTable& table) {
    AssetFields f(std::string(EnemyTable::kBossesAsset) + ".json");
    if (auto root = f.Root(EnemyTable::kBossesAsset)) {
        // Goes over the keys present to find unknown ones, such as a misspelt "Bos3". The lookups
        // below work from the expected names and would not notice an extra key.
        for (const auto& [id, row] : root->items())
            if (id != "missile" && SlotOf(id, LevelCatalog::kBossCount, &LevelCatalog::BossTemplatePath, "Bosses") < 0)
                f.Report("\"" + id + "\"", "not a boss kind (Boss1 to Boss7) nor \"missile\"");
        if (const json* m = f.Object(*root, "", "missile")) {
            const std::size_t before = f.faults().size();
            f.Only(*m, "missile", {"speed", "flightSeconds", "startTurn", "maxTurn", "turnGrowth"});
            MissileRow r;
            f.Number(*m, "missile", "speed", r.speed, 0.5f, 12.f);
            f.Number(*m, "missile", "flightSeconds", r.flightSeconds, 0.2f, 20.f);
            f.Number(*m, "missile", "startTurn", r.startTurn, 0.f, 100.f);
            f.Number(*m, "missile", "maxTurn", r.maxTurn, 0.f, 100.f);
            f.Number(*m, "missile", "turnGrowth", r.turnGrowth, 0.f, 1000.f);
            if (f.faults().size() == before) table.missile = r;
        }
        // Walks the slots rather than the asset's keys, so table.bosses is in slot order however
        // the asset is arranged.
        for (int t = 0; t < LevelCatalog::kBossCount; ++t) {
            // substr(7) cuts "Bosses/" off the path, leaving "Boss1" as the key to look up.
            const std::string id = LevelCatalog::BossTemplatePath(t).substr(7);
            const json* row = f.Object(*root, "", id.c_str());
            // One unusable boss doesn't stop the others from being read.
            if (!row) continue;
            const std::size_t before = f.faults().size();
            BossRow r{.id = id, .type = t};
            ReadBoss(f, *row, id, r);
            if (f.faults().size() == before) table.bosses.push_back(std::move(r));
        }
    }
    for (const AssetFields::Fault& fault : f.faults()) table.faults.push_back({f.file(), 0, fault.field, fault.message});
}

}  // namespace

// Both assets are read whatever faults the first one has. Faults of the enemies come before those
// of the bosses.
EnemyTable EnemyTable::Load() {
    EnemyTable table;
    ReadEnemies(table);
    ReadBosses(table);
    return table;
}

// Null for an unknown id and for a boss whose row was left out. The pointer refers into the
// table's vector, so it must not outlive the table or a change to `bosses`.
const BossRow* EnemyTable::Boss(const std::string& id) const {
    for (const BossRow& r : bosses)
        if (r.id == id) return &r;
    return nullptr;
}

// Same rules as Boss, with the pointer tied to `kinds`. CheckSplits also uses it to look up split
// targets.
const EnemyKindRow* EnemyTable::Kind(const std::string& id) const {
    for (const EnemyKindRow& r : kinds)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace game
