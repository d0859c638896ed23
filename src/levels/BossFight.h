// What the eight boss kinds share: they are separate components without a common base, so
// their common steps (the Disable subscription, the health bar, pattern switches, the death with
// its loot and the death routine on the game manager) are these functions.
#pragma once
#include <glm/vec3.hpp>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "common/GameTypes.h"
#include "engine/core/Message.h"
#include "engine/routine/Routine.h"
#include "shell/Subscription.h"

namespace engine {
class Behaviour;
class Collider2D;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class NwayShot;
class PatternController;

// How a boss moves between its holds: the motions it takes in turn, the timing and the box it
// keeps to, and when it turns to its third shot. Every number comes from its row of the boss table.
struct BossMoves {
    enum class Motion { Roam, Sweep, Dash, Orbit, Teleport, Charge };
    std::vector<Motion> motions{Motion::Roam};
    float travelMin = 3.f, travelMax = 6.f;  // seconds of one move
    float holdMin = 5.f, holdMax = 6.f;      // seconds it holds and fires before the next
    float moveDelay = 1.f;                   // seconds before a move sets off
    float roamX = 2.5f;                      // half-width of the box
    float roamMaxY = 3.5f;                   // its top
    float rageBelow = 0.f;                   // health share under which it holds with the third shot
    float rageTravel = 1.f;                  // factor on move times from then on
};

namespace bossfight {

// Subscribes `boss` to the Disable event (it hides itself then).
// Keep the subscription in the boss: it ends with it.
Subscription ListenDisable(engine::Behaviour& boss);

// The damage carried by an "OnHit" message (a float, or a whole number from older senders).
float DamageOf(const engine::MsgArg& arg);

// Damage as every kind takes it: logs "Bomb explode" for a hit of exactly 15 when `logBomb`,
// lowers the health (never below 0) and sets the bar's x scale to the fraction left.
void TakeDamage(float& health, float maxHealth, float damage, engine::Transform* bar, bool logBomb);
void FillBar(engine::Transform* bar, float fraction);

// Pattern switch of Boss1-Boss5: stops the running controller and starts entry `index`.
void SwitchPattern(PatternController*& shotCtrl, const std::vector<engine::GameObject*>& list, int index,
                   float health);
// Pattern switch of Boss6/Boss7: asks the running shot to stop, fires entry `index` (entries 1 and
// 2 with a new centre angle of 160, 180 or 200 degrees).
void SwitchNway(NwayShot*& shotCtrl, const std::vector<NwayShot*>& list, int index, float health);

// A world point with x uniform in [x0, x1] and y uniform in [y0, y1].
glm::vec3 RandomPoint(float x0, float x1, float y0, float y1);

// Starts a move other than a roam (which each kind keeps as it always was): a sweep across the
// box, three quick dashes, an orbit, a teleport or a charge at the ship; `arrived` at its end.
// The tweens are the boss's own, so killing its tweens ends the move.
void Travel(engine::Behaviour& boss, BossMoves::Motion motion, const BossMoves& m, float minY, bool enraged,
            std::function<void()> arrived);
// Tints the boss's picture once it turns to its third shot.
void ShowRage(engine::Behaviour& boss);

// The death shared by every kind: collider off, the level's enemy shots cleared, victory
// requested, loot scattered (N whole in [lootMin, lootMax] requests of one of `loot`), then the
// death routine on the game manager: explosion, 2 s, the loader released, the boss hidden.
// `controllers` are stopped entirely first (the pattern bosses' two controllers).
void Die(engine::Behaviour& boss, engine::Collider2D* coll, engine::ParticleSystem* eff, int lootMin, int lootMax,
         std::span<const TypeItem> loot, std::initializer_list<PatternController*> controllers = {});
inline void Die(engine::Behaviour& boss, engine::Collider2D* coll, engine::ParticleSystem* eff, int lootMin,
                int lootMax, std::initializer_list<TypeItem> loot,
                std::initializer_list<PatternController*> controllers = {}) {
    Die(boss, coll, eff, lootMin, lootMax, std::span<const TypeItem>(loot.begin(), loot.size()), controllers);
}

}  // namespace bossfight
}  // namespace game
