/*
 * Runs the level map: it shows stored progress on the level buttons, marks the newest open level
 * and starts the level that is pressed. Progress lives in the preferences as the highest open
 * level, the last chosen level and the stars of each level; SetNextLevel and KeepStars raise it,
 * and Init and OnEnable read it back. Levels count from 1 while the button lists count from 0, so
 * level n is entry n - 1. Init sets up the buttons and then starts DelayInit, which scrolls the
 * map, draws the joining lines and places the arrow.
 */
#include "menus/SelectLevelManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "gameplay/GameplayLinks.h"
#include "menus/ButtonLevel.h"
#include "menus/Lines.h"
#include "menus/TutManager.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

namespace game {

namespace {

// Only a missing key becomes 1; a stored 0 or negative number comes back as it is, which is why
// StoredMax checks the range again.
int StoredOr1(const char* key) {
    auto& prefs = engine::Prefs::Get();
    return prefs.HasKey(key) ? prefs.GetInt(key) : 1;
}

// The level number on a button's label; false when it does not read as one.
bool LabelNumber(engine::Button* btn, int& out) {
    engine::Text* label = btn ? btn->gameObject().GetComponentInChildren<engine::Text>() : nullptr;
    if (!label) return false;
    const std::string& s = label->text;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // The whole label has to be the number: "12" passes, while "12a", " 12" and an empty label
    // fail. A failed call can still have changed out ("12a" leaves 12 there), so callers must go
    // by the result.
    return ec == std::errc() && ptr == end && !s.empty();
}

}  // namespace

int SelectLevelManager::StoredMax() {
    const int max = StoredOr1(kMax);
    if (max >= 1) return max;
    spdlog::warn("level select: stored \"max\" = {} is below 1; level 1 stays open", max);
    return 1;
}
int SelectLevelManager::StoredLevel() { return StoredOr1(kLevel); }

int SelectLevelManager::StoredStars(int level) {
    const std::string key = kStars + std::to_string(level);
    const int stars = engine::Prefs::Get().GetInt(key);
    if (stars >= 0 && stars <= kMaxStars) return stars;
    spdlog::warn("level select: stored \"{}\" = {} is not 0 to {}; read as {}", key, stars, kMaxStars,
                 std::clamp(stars, 0, kMaxStars));
    return std::clamp(stars, 0, kMaxStars);
}

// Stars can go up but not down: with 2 stored, a later run with 1 writes nothing. The value is
// clamped before the comparison because StoredStars clamps too.
void SelectLevelManager::KeepStars(int level, int stars) {
    stars = std::clamp(stars, 0, kMaxStars);
    if (level >= 1 && stars > StoredStars(level)) engine::Prefs::Get().SetInt(kStars + std::to_string(level), stars);
}

void SelectLevelManager::SetNextLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int next = gm->level + 1;
    // Replaying an old level must not lock later ones: with max 6, level 2 gives next = 3 and
    // nothing is written, while level 6 gives 7. After the last level the stored max is one past
    // the final button, which HighlightIndex and PlaceArrow allow for.
    if (next >= StoredMax()) engine::Prefs::Get().SetInt(kMax, next);
}

void SelectLevelManager::Awake() { s_instance = this; }

void SelectLevelManager::OnDestroy() {
    // Clears the shared pointer only when it still names this object, so a newer map that has
    // already registered itself stays reachable.
    if (s_instance.raw() == this) s_instance.reset();
}

// Max 4 gives index 3. With 20 levels and max 21 there is no button left to mark, and -1 makes
// PlaceHighlight hide the effect.
int SelectLevelManager::HighlightIndex() const {
    const int index = std::max(0, StoredMax() - 1);
    return index < levelCount() ? index : -1;
}

// Looks the child up by name on first use and keeps it. The result is null when the map has no
// such child, and callers must check for that.
engine::GameObject* SelectLevelManager::PanelShop() {
    if (!panelShop) {
        if (engine::Transform* t = transform().Find("PanelShop")) panelShop = &t->gameObject();
    }
    return panelShop.get();
}

void SelectLevelManager::OnEnable() {
    EventDispatcher::Post<EventID::Coin>();
    // The map's coin label follows the published balance; play may have spent coins without
    // publishing, so publish what is stored.
    if (auto* dm = DataManager::Instance()) {
        dm->GetCoin();
        dm->ShowCoin();
    }
    if (engine::GameObject* shop = PanelShop()) Extensions::Hide(&shop->transform());
    // Max may have grown since the map was last shown. The highlight follows it here, but the
    // buttons' open, current and locked states are set in Init.
    PlaceHighlight(HighlightIndex());
    // No banner to hide without the ad service.
}

void SelectLevelManager::Init() {
    if (auto* tut = TutManager::instance(); tut && tut->IsTut()) tut->SetTut(objLevel);
    auto& prefs = engine::Prefs::Get();
    if (!prefs.HasKey(kLevel)) prefs.SetInt(kLevel, 1);
    if (!prefs.HasKey(kMax)) prefs.SetInt(kMax, 1);
    const int max = StoredMax();

    // Keeps the listener ids of an earlier Init, with 0 for a button that has none yet. Without
    // them a second Init would add another listener and one press would be handled twice.
    handlerIds_.resize(btnLevels.size(), 0);
    for (size_t i = 0; i < btnLevels.size(); ++i) {
        engine::Button* btn = btnLevels[i];
        const int level = static_cast<int>(i) + 1;
        if (level == max) PlaceHighlight(static_cast<int>(i));
        btn->SetInteractable(level <= max);
        if (i < lstButtonLevel.size() && lstButtonLevel[i]) {
            // With max 4, levels 1 to 3 are open, 4 is current and 5 onwards are locked. This list
            // and btnWatchBest may be shorter than btnLevels or have empty entries, but btnLevels
            // itself must have none.
            const auto state = level < max    ? ButtonLevel::State::Open
                               : level == max ? ButtonLevel::State::Current
                                              : ButtonLevel::State::Locked;
            lstButtonLevel[i]->SetState(state, nodeSprites);
            lstButtonLevel[i]->SetStars(StoredStars(level), starOn, starOff);
        }
        if (i < btnWatchBest.size() && btnWatchBest[i]) {
            const auto& has = links::Up().hasBestRun;
            // Tests the link itself before calling it, since calling an empty std::function
            // throws. The button needs both stars and a recorded run.
            btnWatchBest[i]->gameObject().SetActive(StoredStars(level) > 0 && has && has(level));
        }
        if (handlerIds_[i]) btn->onClick.RemoveListener(handlerIds_[i]);
        handlerIds_[i] = btn->onClick.AddListener([this, btn] { OnClickButton(btn); });
    }
    if (lines) lines->Refresh();
    StartRoutine(DelayInit());
}

engine::Routine SelectLevelManager::DelayInit() {
    // The wait lets Init return first; the steps after it read the positions and sizes of the
    // laid-out buttons.
    co_await engine::WaitForSeconds{0.01f};
    if (StoredLevel() >= kScrollFrom) ScrollTo(StoredLevel());
    DrawLines();
}

void SelectLevelManager::ScrollTo(int index) {
    if (!scroll || !content || btnLevels.empty()) return;
    index = std::clamp(index, 0, levelCount() - 1);
    engine::RectTransform* view = scroll->viewport();
    if (!view) return;
    const float viewHeight = view->size().y;
    const float contentHeight = content->size().y;
    // Content that fits the view has nothing to scroll, and equal heights would make the division
    // below divide by zero.
    if (contentHeight <= viewHeight) return;
    // The button's height above the content's bottom edge (the content's pivot is its top).
    auto* rt = btnLevels[static_cast<size_t>(index)]->gameObject().GetComponent<engine::RectTransform>();
    rt->Refresh();
    // Local y is negative below the content's top and is in world units, hence the sign change and
    // the factor. This holds for buttons placed directly under the content.
    const float fromTop = -rt->transform().localPosition().y * engine::RectTransform::kPixelsPerUnit;
    const float fromBottom = contentHeight - fromTop;
    // Puts the button in the middle of the view, where 0 is the bottom and 1 the top. With content
    // 3000, view 1000 and a button 800 above the bottom, v = (800 - 500) / 2000 = 0.15; a button
    // 100 above it gives -0.2, clamped to 0.
    const float v = std::clamp((fromBottom - viewHeight * 0.5f) / (contentHeight - viewHeight), 0.f, 1.f);
    scroll->SetVerticalNormalizedPosition(v);
}

void SelectLevelManager::DrawLines() {
    // Starts at 1 because each line joins a level to the one before it, and the first level has
    // none.
    for (size_t k = 1; k < lstButtonLevel.size() && k < btnLevels.size(); ++k) {
        if (!lstButtonLevel[k]) continue;
        glm::vec3 a = btnLevels[k]->transform().position();
        glm::vec3 b = btnLevels[k - 1]->transform().position();
        a.z = b.z = 0.f;
        lstButtonLevel[k]->SetLine(a, b);
    }
    PlaceArrow(StoredMax());
}

void SelectLevelManager::PlaceHighlight(int index) {
    if (!goEff) return;
    if (index < 0 || index >= levelCount()) {
        goEff->SetActive(false);
        return;
    }
    engine::Button* btn = btnLevels[static_cast<size_t>(index)];
    // As a child of the button, the effect sits at its centre and grows and shrinks with its
    // pulse.
    goEff->transform().SetParent(&btn->transform(), false);
    goEff->transform().SetLocalPosition(glm::vec3(0.f));
    goEff->SetActive(true);
    Pulse(btn);
}

void SelectLevelManager::Pulse(engine::Button* btn) {
    engine::Transform& t = btn->transform();
    // One pulse at a time, however often the screen is entered.
    engine::Tweens::Kill(&t);
    // The old pulse may have been stopped halfway, so the scale goes back to 1 first; otherwise
    // the new one would swing from a wrong size.
    t.SetLocalScale(glm::vec3(1.f));
    engine::Tweens::Scale(t, kPulseScale, kPulseTime).SetLoops(-1, engine::LoopType::Yoyo);
}

void SelectLevelManager::PlaceArrow(int m) {
    // No arrow for the first level, nor once the last level has been won.
    if (m <= 1 || m > levelCount()) {
        // MoveArrow starts itself again at the end of each lap, so hiding the arrow also means
        // stopping its tween.
        arrowTween.Kill();
        if (auto* a = tempArrowNextLv.get()) a->SetActive(false);
        return;
    }
    // One arrow is made on first need and then reused; without a template the map simply has no
    // arrow.
    if (!tempArrowNextLv) {
        if (!arrowNextLv) return;
        // Kept on the map itself, above every node, rather than inside the previous node.
        engine::Transform* parent =
            content ? &content->transform() : &btnLevels[static_cast<size_t>(m) - 2]->transform();
        tempArrowNextLv = gameObject().scene().Instantiate(arrowNextLv, parent);
        if (!tempArrowNextLv) return;
    }
    tempArrowNextLv->SetActive(true);
    tempArrowNextLv->transform().SetAsLastSibling();
    MoveArrow(m);
}

void SelectLevelManager::MoveArrow(int m) {
    engine::GameObject* a = tempArrowNextLv.get();
    if (!a || m <= 1 || m > levelCount()) return;
    const glm::vec3 lift{0.f, kArrowLift, 0.f};
    engine::Transform& t = a->transform();
    engine::Transform* parent = t.parent();
    auto local = [parent](engine::Transform& of) {
        const glm::vec3 w = of.position();
        return parent ? parent->InverseTransformPoint(w) : w;
    };
    // For m = 4 the arrow runs from entry 2 (level 3) to entry 3 (level 4). Positions are
    // converted to the parent's space, so an arrow under the content scrolls along with the map.
    t.SetLocalPosition(local(btnLevels[static_cast<size_t>(m) - 2]->transform()) + lift);
    arrowTween.Kill();
    // Each lap is a new tween rather than a loop, so the button positions are read afresh every
    // time. The chain ends when the tween is killed or the arrow is gone.
    arrowTween =
        engine::Tweens::LocalMove(t, local(btnLevels[static_cast<size_t>(m) - 1]->transform()) + lift, kArrowTime)
            .OnComplete([this, m] { MoveArrow(m); });
}

void SelectLevelManager::OnClickButton(engine::Button* btn) {
    Extensions::Click(btn, [this, btn] {
        int level = 0;
        // The level comes from the button's label, not from its place in the list, so the label
        // must stay a plain number.
        if (!LabelNumber(btn, level)) {
            spdlog::warn("level select: the button \"{}\" has no level number", btn ? btn->gameObject().name() : "");
            return;
        }
        GameManager* gm = GameManager::Instance();
        if (gm) gm->level = level;
        engine::Prefs::Get().SetInt(kLevel, level);
        // The level is stored before either way on: with a shop panel the map opens that, and only
        // without one does it go straight to gameplay.
        if (engine::GameObject* shop = PanelShop())
            Extensions::Show(&shop->transform(), 1.f);
        else if (gm)
            gm->ChangeState(Scene::GAMEPLAY);
        // Stops the pulse on the pressed button and leaves it at normal size; PlaceHighlight
        // starts it again.
        engine::Tweens::Kill(&btn->transform());
        btn->transform().SetLocalScale(glm::vec3(1.f));
    });
}

void SelectLevelManager::ClickWatchBest(engine::Button* btn, int level) {
    Extensions::Click(btn, [level] {
        // The link is looked up when the action runs, not when the button is pressed; an empty one
        // does nothing.
        if (const auto& watch = links::Up().watchBestRun) watch(level);
    });
}

void SelectLevelManager::ClickBack(engine::Button* btn) {
    Extensions::Click(btn, [] {
        if (GameManager* gm = GameManager::Instance()) gm->ChangeState(Scene::HOME);
    });
}

}  // namespace game
