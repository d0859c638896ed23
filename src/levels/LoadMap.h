#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenHandle.h"
#include "levels/Formation.h"
#include "levels/MapData.h"
#include "common/GameTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The wave loader, on the formation container: loads a level, runs its waves, places their
// entities (grid, path and meteor spawners), watches for each wave to be cleared, brings the
// boss in, and tells the gameplay manager when the level is won or lost.
class LoadMap : public engine::Behaviour {
public:
    // Shared state of the level being played.
    static inline float distance = 0.8f;
    static inline int width = 7;
    static inline bool isDone = false;
    static inline int countWave = 0;
    static inline int currentWave = 0;
    static inline int idMap = 0;
    static inline int idBoss = -1;
    static inline InfoMap infoMap;
    // Told as each attempt at a level begins, once its random stream is seeded (recording, replay).
    static inline std::function<void()> onAttemptStart;
    // How often each level was started in this run (the attempt a level's random stream is seeded for).
    static int Attempts(int level) {
        auto it = attempts_.find(level);
        return it == attempts_.end() ? 0 : it->second;
    }
    static const std::map<int, int>& AllAttempts() { return attempts_; }
    static void SetAttempts(std::map<int, int> attempts) { attempts_ = std::move(attempts); }

    // Templates, indexed by InfoEnemy.Type (enemy / meteor waves) and TypeBoss. Filled from the
    // resources registry by the catalogue's paths when left empty.
    std::vector<const engine::Prefab*> arrEnemy;
    std::vector<const engine::Prefab*> arrThienThach;
    std::vector<const engine::Prefab*> arrBoss;
    engine::Ref<engine::GameObject> clsBoss;
    engine::Ref<engine::Transform> trnThienThach;
    MapData data;
    float disMove = 0.5f;
    engine::Ref<engine::Transform> trnBg;
    std::vector<engine::SpritePtr> matsBg;

    static int Chapter(int level) { return ChapterOf(level); }

    // The one loader (the last one woken); null when there is none.
    static LoadMap* Instance() { return instance_.get(); }

    void Awake() override;

    void Init();
    void ResetData();
    void NextMap();
    void CheckWave();
    static bool isWaveBoss();

    // False when the level could not be loaded (the player is told and sent to level select).
    bool LoadDataMap();
    void LoadWave();
    void LoadBoss();
    void Move(bool left);
    void InitBonus();
    void SetBonus(TypeBonus bonus, TypeBullet bullet);

    // Formation placement, with the current width and distance (`dis` -1: the current distance).
    static glm::vec3 GridToVector(float dx, float dy, float dis);
    static glm::vec3 GridToVector2(float dx, float dy, float dis);
    FlightPath MovePath0(glm::vec2 posStart, const InfoEnemy& info) const;
    FlightPath MovePath1(glm::vec2 posStart, const InfoEnemy& info) const;
    FlightPath MovePath2(int dx, int dy, glm::vec2 posStart) const;
    FlightPath MoveDontSort(int dx, int dy) const;
    // Carrier draws of the current wave; `total` is its Count.
    std::vector<int> InitBonus(int total);
    // The bonus type of one carrier, drawn from the current wave's Bonus list.
    TypeBullet DrawBonusType() const;

    // Takes a hidden entity named like `prefab` under `parent`, or makes a new one.
    engine::GameObject* TakeEntity(const engine::Prefab& prefab, engine::Transform* parent);

    // Spawners (one routine per entity for the grid and meteor spawners).
    engine::Routine LoadEnemy(InfoEnemy info, int count, std::vector<int> bonus);
    engine::Routine LoadEnemy(engine::Ref<engine::GameObject> enemy, std::string path, InfoEnemy info, float speed,
                              bool rotation);
    engine::Routine LoadThienThach(InfoEnemy info, std::vector<int> bonus, int count);

    // Whether anything the wave-clear watcher waits for is still present.
    bool HasActiveEnemy() const;
    bool HasActiveMeteor() const;
    const std::string& lastLoadError() const { return lastLoadError_; }

    // Routines (public so a test can drive one wave).
    engine::Routine LoadMap1();
    engine::Routine CheckTurn();

private:
    void BindTemplates();
    void ApplyBackground(int level);
    void SpawnPathWave(const std::vector<InfoEnemy>& entities, const std::vector<int>& bonus);
    const engine::Prefab* Template(const std::vector<const engine::Prefab*>& list, int type) const;

    static inline engine::Ref<LoadMap> instance_;
    static inline std::map<int, int> attempts_;
    engine::RoutineHandle watcher_;
    engine::TweenHandle sway_;
    std::string lastLoadError_;
};

}  // namespace game
