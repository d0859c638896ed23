#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

namespace game {

class GamePlayManager;

// The gameplay world root: active exactly while the gameplay screen is shown. Shows the
// per-wave safe and unsafe markers and the wave caption, and sweeps enemy shots off the field.
class GamePlay : public engine::Behaviour {
public:
    static GamePlay* Instance() { return s_instance.get(); }

    GamePlayManager* gamePlayManager = nullptr;
    engine::Transform* trnsSafe = nullptr;
    engine::Transform* trnsUnSafe = nullptr;
    engine::Prefab imgSafe;    // marker templates: an object with a sprite renderer
    engine::Prefab imgUnSafe;
    // The loading overlay: while its object is active the level is still loading.
    engine::GameObject* loadingManager = nullptr;
    engine::Transform* trnThienThach = nullptr;
    engine::Text* txtInfo = nullptr;

    static constexpr int kBlinkSteps = 10;
    static constexpr float kBlinkStep = 0.3f;
    static constexpr float kCaptionSeconds = 3.f;

    void SetSafe(const std::vector<glm::vec3>& positions);
    void SetUnSafe(const std::vector<glm::vec3>& positions);
    void SetInfoWave(const std::string& caption, int wave);
    void DisableItemEnemy();
    bool LoadingShown() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void SetMarkers(engine::Transform* container, const engine::Prefab& templ, const std::vector<glm::vec3>& positions);
    engine::Routine TimeShowSafe(engine::Ref<engine::SpriteRenderer> image);
    engine::Routine ShowInfo();

    engine::RoutineHandle infoRoutine_;
    static inline engine::Ref<GamePlay> s_instance;
};

}  // namespace game
