#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class Canvas;
class GameObject;
class GraphicRaycaster;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class HomeManager;

// The first-run walk-through: a dark overlay over the whole screen with one control at a time
// lifted above it (its own canvas, sorted on the "Tut" layer) and marked by a bobbing arrow,
// with an optional caption placed clear of it. Screens ask it to point at their next control;
// the step shows a moment later and the counter moves on. Progress is stored at checkpoints.
class TutManager : public engine::Behaviour {
public:
    static TutManager* instance() { return s_instance.get(); }

    static constexpr int kFinished = 17;
    static constexpr float kDelay = 0.65f;    // real seconds between a request and its step
    static constexpr int kLiftOrder = 100;    // the lifted control, above the overlay
    static constexpr int kOverlayOrder = 50;  // the overlay, caption and arrow box
    static constexpr int kPromptOrder = 200;  // the back key's prompt, above all of it

    // Scene data.
    engine::Text* txtDes = nullptr;
    engine::GameObject* objBgDes = nullptr;
    engine::GameObject* objBgTut = nullptr;
    engine::GameObject* objArrow = nullptr;
    engine::Image* imgArrow = nullptr;  // the arrow's picture (the arrow object is its anchor)
    engine::Image* imgBgTut = nullptr;
    glm::vec4 color1{0.02f, 0.02f, 0.08f, 0.18f};  // pending
    glm::vec4 color2{0.02f, 0.02f, 0.08f, 0.74f};  // shown
    float timeDelay = kDelay;
    engine::GameObject* objDailyReward = nullptr;
    engine::GameObject* objSpin = nullptr;
    engine::GameObject* objShop = nullptr;
    engine::GameObject* objClassic = nullptr;
    HomeManager* _Home = nullptr;
    std::string strLayerTut = "Tut";

    int countTut = 0;
    int maxTut = 16;
    bool notMoveTut = false;
    bool isLoginLeaderboard = false;

    bool IsTut() const { return countTut <= maxTut; }
    // A pointer request: the step for `target` shows timeDelay later (none: only the tint).
    void SetTut(engine::GameObject* target);
    void ShowBGTut(engine::GameObject* target, const std::string& caption);
    void AddCanvas();
    void RemoveCanvas();
    void HideBGTut();
    void HideDes();
    void EndTut();
    // For a run started straight into a level: the walk-through stays out of this run and the
    // game plays by its usual rules; its stored checkpoint is kept for the next start.
    void SitOut();
    void HomeRefresh(int id);

    // The control the walk-through points at now (null between steps).
    engine::GameObject* tempObjParent() const { return tempObjParent_.get(); }
    // The control lifted above the overlay now (null while a step is pending or none shows).
    engine::GameObject* lifted() const { return tempCanvas_ ? tempObjParent_.get() : nullptr; }
    // The step a stored value resumes at (start-up table).
    static int ResumeStep(int stored);
    // The caption of a step, empty when it has none.
    static const char* Caption(int step);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine ShowStep();
    // Takes the overlay, caption, lifted control and arrow away and counts the walk-through done.
    void Withdraw();
    void ParkArrow();
    void PlaceArrowAndCaption();

    engine::Ref<engine::GameObject> tempObjParent_;
    engine::Ref<engine::Canvas> tempCanvas_;
    engine::Ref<engine::GraphicRaycaster> tempGraphicRaycast_;
    // A canvas the target had of its own: restored rather than destroyed.
    const char* arrowSpritePath_ = nullptr;  // the arrow picture loaded (no work per frame)
    bool ownCanvas_ = false;
    bool savedOverride_ = false;
    int savedLayer_ = 0, savedOrder_ = 0;
    static inline engine::Ref<TutManager> s_instance;
};

}  // namespace game
