#pragma once

#include <array>
#include <vector>

#include "shell/ScreenRoot.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class ButtonLevel;
class Lines;

// The level map: one button per level, unlocked strictly in order up to the stored "max". The
// newest level pulses under the highlight and an arrow glides to it from the previous level.
// Choosing a level stores it and opens the item shop panel (or, without one, starts the level).
class SelectLevelManager : public ScreenRoot {
public:
    static constexpr const char* kMax = "max";
    static constexpr const char* kLevel = "level";
    // Prefix of each level's best result in stars ("stars1", "stars2", ...; 0 or missing: not won).
    static constexpr const char* kStars = "stars";
    static constexpr int kMaxStars = 3;
    static constexpr int kScrollFrom = 5;  // a stored "level" from this on scrolls the map
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseTime = 0.8f;
    static constexpr float kArrowTime = 1.f;
    static constexpr float kArrowLift = 0.9f;  // world units above the node it points at

    static SelectLevelManager* Instance() { return s_instance.get(); }

    // The item shop panel: set by its builder, else the child "PanelShop" of this screen.
    engine::Ref<engine::GameObject> panelShop;
    std::vector<engine::Button*> btnLevels;
    engine::GameObject* goEff = nullptr;
    std::vector<ButtonLevel*> lstButtonLevel;
    // Beside each level: plays its best run; shown once the level is won and a best run is kept.
    std::vector<engine::Button*> btnWatchBest;
    engine::TweenHandle arrowTween;
    engine::Prefab arrowNextLv;
    engine::Ref<engine::GameObject> tempArrowNextLv;
    engine::RectTransform* content = nullptr;
    engine::GameObject* objLevel = nullptr;
    // Not in the map data itself: the scroll view, the decoration, the node faces
    // (locked, open, current).
    engine::ScrollRect* scroll = nullptr;
    Lines* lines = nullptr;
    std::array<engine::SpritePtr, 3> nodeSprites;

    void Init();
    // Entering the screen rebuilds the map.
    void AfterEnter() override { Init(); }
    void OnClickButton(engine::Button* btn);
    void ClickBack(engine::Button* btn);
    void ClickWatchBest(engine::Button* btn, int level);
    // After a win: "max" becomes the level after the one won when that is not below it.
    static void SetNextLevel();

    // Level `level`'s best result, 0 to kMaxStars.
    static int StoredStars(int level);
    // Stores `stars` for `level` when it beats the stored result.
    static void KeepStars(int level, int stars);
    // The faces of the result stars under the level buttons (lit, unlit).
    engine::SpritePtr starOn, starOff;

    // Stored values with their defaults (1).
    static int StoredMax();
    static int StoredLevel();
    int levelCount() const { return static_cast<int>(btnLevels.size()); }
    // Index of the button that carries the highlight, or -1 when every level is won.
    int HighlightIndex() const;
    // Scrolls so that the button at `index` (kept inside the list) is in the middle of the view.
    void ScrollTo(int index);
    void DrawLines();
    engine::GameObject* arrow() const { return tempArrowNextLv.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine DelayInit();
    void PlaceHighlight(int index);
    void Pulse(engine::Button* btn);
    void PlaceArrow(int m);
    void MoveArrow(int m);
    engine::GameObject* PanelShop();

    std::vector<int> handlerIds_;
    static inline engine::Ref<SelectLevelManager> s_instance;
};

}  // namespace game
