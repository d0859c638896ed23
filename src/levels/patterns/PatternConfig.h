#pragma once
#include <cmath>
#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AssetFields;
}

namespace game {

// Kit angles: degrees from straight up, counter-clockwise; 180 points straight down.
inline glm::vec2 AngleToDirection(float degrees) {
    const float r = degrees * 0.017453292519943295f;
    return {-std::sin(r), std::cos(r)};
}
// The kit angle that points from `from` to `to` (straight down when they coincide).
inline float AngleTowards(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = to - from;
    if (d.x * d.x + d.y * d.y < 1e-8f) return 180.f;
    return std::atan2(-d.x, d.y) * 57.29577951308232f;
}

enum class PatternKind { AimedBurst, Spiral, Ring, Fan };
enum class BulletLook { Orb, Bolt };

std::string_view ToString(PatternKind k);
std::optional<PatternKind> PatternKindFromString(std::string_view s);

// One fire pattern as data. A fire cycle is `volleys` shots `shotDelay` apart, then a pause of
// `cycleDelay`; the cycle repeats until the controller is stopped.
//   AimedBurst: each shot is a fan of `bullets` aimed at the ship, `spread` degrees wide.
//   Spiral:     each shot is `bullets` arms evenly around the circle, turned `spin` degrees
//               further at every shot.
//   Ring:       each shot is `bullets` evenly around the circle, turned `spin` per shot.
//   Fan:        each shot is `bullets` ways spread `spread` degrees around `centerAngle`.
struct PatternConfig {
    PatternKind kind = PatternKind::Ring;
    int bullets = 12;
    int volleys = 1;
    float shotDelay = 0.1f;
    float cycleDelay = 1.f;
    float speed = 2.f;
    float acceleration = 0.f;
    float angularSpeed = 0.f;
    float spread = 40.f;
    float centerAngle = 180.f;
    float spin = 0.f;
    float lifetime = 10.f;
    BulletLook look = BulletLook::Orb;

    // Limits that keep a pattern dodgeable on the 7.2-unit-wide field: bullets slow enough to
    // read, never a closed wall (rings leave gaps a ship fits through), pauses between cycles.
    static constexpr int kMaxBullets = 24;
    static constexpr float kMinSpeed = 0.8f;
    static constexpr float kMaxSpeed = 4.5f;
    static constexpr float kMinShotDelay = 0.06f;
    static constexpr float kMinCycleDelay = 0.4f;

    // The first rule this pattern breaks, or empty when it is fair.
    std::string FairnessFault() const;

    // obj[key] as {"kind": "ring", "bullets": 12, ...}. Required: kind, bullets, volleys, shotDelay,
    // cycleDelay, speed, look, and spread (aimed, fan) or spin (spiral, ring). Optional, the kit's
    // neutral values when absent: acceleration 0, angularSpeed 0, centerAngle 180, lifetime 10.
    // Each fault goes to `fields` under "at.key.field"; nullopt then.
    static std::optional<PatternConfig> Read(engine::AssetFields& fields, const nlohmann::json& obj,
                                             std::string_view at, const char* key);
};

}  // namespace game
