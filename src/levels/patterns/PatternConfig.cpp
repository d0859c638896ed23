/*
 * Reads one bullet pattern from JSON and refuses settings outside the limits. FromJson starts from
 * the default values, overwrites the fields that are present, and has FairnessFault judge the
 * result, so a config it returns has passed both the type and the range checks. The first fault
 * ends the reading and is described in the error text. Unknown keys are ignored.
 */
#include "levels/patterns/PatternConfig.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInt.h"

namespace game {

std::string_view ToString(PatternKind k) {
    switch (k) {
        case PatternKind::AimedBurst: return "aimed";
        case PatternKind::Spiral: return "spiral";
        case PatternKind::Ring: return "ring";
        case PatternKind::Fan: return "fan";
    }
    return "?";
}

std::optional<PatternKind> PatternKindFromString(std::string_view s) {
    // Compares against ToString, so each spelling exists once. A new kind has to be added to this
    // list as well as to the switch, or its name is not recognised.
    for (PatternKind k : {PatternKind::AimedBurst, PatternKind::Spiral, PatternKind::Ring, PatternKind::Fan})
        if (ToString(k) == s) return k;
    return std::nullopt;
}

// Returns the first broken rule as text, or an empty string when all hold; FromJson depends on
// empty meaning accepted.
std::string PatternConfig::FairnessFault() const {
    if (bullets < 1 || bullets > kMaxBullets) return fmt::format("bullets must be 1..{}", kMaxBullets);
    if (volleys < 1) return "volleys must be at least 1";
    if (speed < kMinSpeed || speed > kMaxSpeed) return fmt::format("speed must be {}..{}", kMinSpeed, kMaxSpeed);
    // Tests the speed at the end of the flight: speed 3 with acceleration 0.5 over 10 seconds ends
    // at 8. Up to one and a half times the launch limit is allowed, and slowing down lowers the
    // sum.
    if (speed + acceleration * lifetime > kMaxSpeed * 1.5f) return "acceleration makes the bullets too fast";
    if (shotDelay < kMinShotDelay) return fmt::format("shotDelay must be at least {}", kMinShotDelay);
    if (cycleDelay < kMinCycleDelay) return fmt::format("cycleDelay must be at least {}", kMinCycleDelay);
    // The other kinds may carry any spread without being refused.
    if ((kind == PatternKind::AimedBurst || kind == PatternKind::Fan) && (spread < 0.f || spread > 180.f))
        return "spread must be 0..180";
    if (lifetime <= 0.f) return "lifetime must be positive";
    return {};
}

std::optional<PatternConfig> PatternConfig::FromJson(const nlohmann::json& j, const std::string& where,
                                                     std::string* error) {
    // Builds texts such as "where.speed: expected a number"; an empty field name leaves out the
    // dot. The caller may pass a null error pointer.
    auto fail = [&](const std::string& field, const std::string& why) -> std::optional<PatternConfig> {
        if (error) *error = where + (field.empty() ? "" : "." + field) + ": " + why;
        return std::nullopt;
    };
    if (!j.is_object()) return fail("", "expected an object");
    PatternConfig c;
    if (auto it = j.find("kind"); it != j.end()) {
        if (!it->is_string()) return fail("kind", "expected a string");
        auto k = PatternKindFromString(it->get<std::string>());
        if (!k) return fail("kind", "unknown kind \"" + it->get<std::string>() + "\" (aimed, spiral, ring, fan)");
        c.kind = *k;
    }
    if (auto it = j.find("look"); it != j.end()) {
        if (!it->is_string() || (*it != "orb" && *it != "bolt")) return fail("look", "expected \"orb\" or \"bolt\"");
        c.look = *it == "bolt" ? BulletLook::Bolt : BulletLook::Orb;
    }
    // False means present but not a whole number. An absent key returns true and leaves the
    // default in place; the lambda for real numbers below follows the same rule.
    auto integer = [&](const char* name, int& out) {
        auto it = j.find(name);
        if (it == j.end()) return true;
        auto i = engine::JsonInt(*it);
        if (!i) return false;
        out = *i;
        return true;
    };
    auto real = [&](const char* name, float& out) {
        auto it = j.find(name);
        if (it == j.end()) return true;
        // Whole numbers pass too, so 3 is as good as 3.0.
        if (!it->is_number()) return false;
        out = it->get<float>();
        return true;
    };
    for (auto [name, field] : {std::pair<const char*, int*>{"bullets", &c.bullets}, {"volleys", &c.volleys}})
        if (!integer(name, *field)) return fail(name, "expected a whole number");
    // Each key is paired with the member it fills, so a new numeric setting needs an entry here to
    // be read from the file.
    for (auto [name, field] : {std::pair<const char*, float*>{"shotDelay", &c.shotDelay},
                               {"cycleDelay", &c.cycleDelay},
                               {"speed", &c.speed},
                               {"acceleration", &c.acceleration},
                               {"angularSpeed", &c.angularSpeed},
                               {"spread", &c.spread},
                               {"centerAngle", &c.centerAngle},
                               {"spin", &c.spin},
                               {"lifetime", &c.lifetime}})
        if (!real(name, *field)) return fail(name, "expected a number");
    // Must follow all the reads, since a rule may combine several fields, as speed, acceleration
    // and lifetime do. Defaults are judged along with the values from the file.
    if (std::string fault = c.FairnessFault(); !fault.empty()) return fail("", "unfair pattern: " + fault);
    return c;
}

}  // namespace game
