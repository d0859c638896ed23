/*
 * Turns a JSON object into a PatternConfig and refuses one that breaks the limits in the header.
 * Read collects field faults in the caller's AssetFields, then asks FairnessFault about the values
 * together; a config comes back only if neither finds anything. FairnessFault needs no JSON, so it
 * can also check a config built in code.
 */
#include "levels/patterns/PatternConfig.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/resources/AssetFields.h"

namespace game {

std::string_view ToString(PatternKind k) {
    switch (k) {
        case PatternKind::AimedBurst: return "aimed";
        case PatternKind::Spiral: return "spiral";
        case PatternKind::Ring: return "ring";
        case PatternKind::Fan: return "fan";
    }
    // Reached only by a value outside the enum; PatternKindFromString never compares against it.
    return "?";
}

// Searches the names ToString gives, so both directions agree. A new kind must join this list as
// well as the switch, or its name is refused. The match is exact and case-sensitive.
std::optional<PatternKind> PatternKindFromString(std::string_view s) {
    for (PatternKind k : {PatternKind::AimedBurst, PatternKind::Spiral, PatternKind::Ring, PatternKind::Fan})
        if (ToString(k) == s) return k;
    return std::nullopt;
}

std::string PatternConfig::FairnessFault() const {
    if (bullets < 1 || bullets > kMaxBullets) return fmt::format("bullets must be 1..{}", kMaxBullets);
    if (volleys < 1) return "volleys must be at least 1";
    if (speed < kMinSpeed || speed > kMaxSpeed) return fmt::format("speed must be {}..{}", kMinSpeed, kMaxSpeed);
    // Bounds the speed at the end of the bullet's life by 4.5 * 1.5 = 6.75. Speed 2 with
    // acceleration 0.5 over 10 seconds reaches 7 and fails; acceleration 0.4 reaches 6 and passes.
    if (speed + acceleration * lifetime > kMaxSpeed * 1.5f) return "acceleration makes the bullets too fast";
    if (shotDelay < kMinShotDelay) return fmt::format("shotDelay must be at least {}", kMinShotDelay);
    if (cycleDelay < kMinCycleDelay) return fmt::format("cycleDelay must be at least {}", kMinCycleDelay);
    if ((kind == PatternKind::AimedBurst || kind == PatternKind::Fan) && (spread < 0.f || spread > 180.f))
        return "spread must be 0..180";
    if (lifetime <= 0.f) return "lifetime must be positive";
    return {};
}

std::optional<PatternConfig> PatternConfig::Read(engine::AssetFields& fields, const nlohmann::json& obj,
                                                 std::string_view at, const char* key) {
    const nlohmann::json* j = fields.Object(obj, at, key);
    if (!j) return std::nullopt;
    const std::string where = engine::AssetFields::Path(at, key);
    // Faults reported earlier for other objects must not reject this pattern, so only growth past
    // this count matters.
    const std::size_t before = fields.faults().size();
    fields.Only(*j, where, {"kind", "look", "bullets", "volleys", "shotDelay", "cycleDelay", "speed", "spread", "spin",
                            "acceleration", "angularSpeed", "centerAngle", "lifetime"});
    PatternConfig c;
    std::string name;
    // The kind defaults to Ring, so an unreadable kind would otherwise demand a spin; with this
    // false, neither spread nor spin is required.
    bool known = false;
    if (fields.String(*j, where, "kind", name)) {
        const auto k = PatternKindFromString(name);
        if (k) c.kind = *k;
        else fields.Report(where + ".kind", "unknown kind \"" + name + "\" (aimed, spiral, ring, fan)");
        known = k.has_value();
    }
    if (fields.String(*j, where, "look", name)) {
        if (name == "orb" || name == "bolt") c.look = name == "bolt" ? BulletLook::Bolt : BulletLook::Orb;
        else fields.Report(where + ".look", "expected \"orb\" or \"bolt\"");
    }
    constexpr float kAny = 1e6f;
    fields.Int(*j, where, "bullets", c.bullets, 1, kMaxBullets);
    fields.Int(*j, where, "volleys", c.volleys, 1, 1000);
    fields.Number(*j, where, "shotDelay", c.shotDelay, kMinShotDelay, kAny);
    fields.Number(*j, where, "cycleDelay", c.cycleDelay, kMinCycleDelay, kAny);
    fields.Number(*j, where, "speed", c.speed, kMinSpeed, kMaxSpeed);
    const bool aims = c.kind == PatternKind::AimedBurst || c.kind == PatternKind::Fan;
    if (known && aims) fields.Number(*j, where, "spread", c.spread, 0.f, 180.f);
    if (known && !aims) fields.Number(*j, where, "spin", c.spin, -360.f, 360.f);
    // Read only when present, so absent fields keep their defaults. Spread and spin are listed
    // again so that the one this kind does not use may still appear. The wide range leaves the
    // real limits on acceleration and lifetime to FairnessFault.
    for (auto [name, field] : {std::pair<const char*, float*>{"acceleration", &c.acceleration},
                               {"angularSpeed", &c.angularSpeed},
                               {"centerAngle", &c.centerAngle},
                               {"lifetime", &c.lifetime},
                               {"spread", &c.spread},
                               {"spin", &c.spin}})
        if (j->contains(name)) fields.Number(*j, where, name, *field, -kAny, kAny);
    // Checked only here, after the reads, so one pass can report several bad fields.
    if (fields.faults().size() != before) return std::nullopt;
    if (std::string fault = c.FairnessFault(); !fault.empty()) {
        fields.Report(where, "unfair pattern: " + fault);
        return std::nullopt;
    }
    return c;
}

}  // namespace game
