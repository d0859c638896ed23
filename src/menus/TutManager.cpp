#include "menus/TutManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <vector>

#include "data/DataManager.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "menus/HomeManager.h"
#include "services/AnalyticsManager.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"

namespace game {

namespace {

constexpr int kCheckpointAfter[] = {2, 6, 9};  // steps whose display stores the next one
constexpr int kTutorialCoins = 1000;
constexpr float kArrowGap = 14.f;  // px between the control's edge and the arrow's tip
constexpr float kArrowSize = 96.f;
constexpr float kBobHeight = 16.f;  // px
constexpr float kBobPerSecond = 1.6f;
constexpr float kCaptionGap = 18.f;
constexpr float kCaptionMargin = 10.f;
constexpr float kCaptionWayCost = 8.f;  // per px from the caption's first place, against px² of labels covered
constexpr float kShipHalf = 0.8f;  // world units around the ship kept clear of the caption
constexpr float kCanvasW = 720.f, kCanvasH = 1280.f;

enum class Side { Above, Below, Left, Right };

// Where the arrow sits beside a control: beside it at the screen's edges, else above it (below
// when the control is near the top).
Side ArrowSide(const engine::CanvasRect& r) {
    const float cy = r.y + r.h * 0.5f;
    if (r.x + r.w > kCanvasW - 90.f && r.w < 140.f) return Side::Left;
    if (r.x < 90.f && r.w < 140.f) return Side::Right;
    return cy < 300.f ? Side::Below : Side::Above;
}

const char* ArrowSprite(Side s) {
    switch (s) {
        case Side::Above:
            return "Sprites/ui/tut_arrow_down";
        case Side::Below:
            return "Sprites/ui/tut_arrow_up";
        case Side::Left:
            return "Sprites/ui/tut_arrow_right";
        case Side::Right:
            return "Sprites/ui/tut_arrow_left";
    }
    return "Sprites/ui/tut_arrow_down";
}

}  // namespace

int TutManager::ResumeStep(int stored) {
    if (stored < 3) return 0;
    if (stored < 7) return 3;
    if (stored < 10) return 7;
    if (stored <= 16) return 10;
    return kFinished;
}

const char* TutManager::Caption(int step) {
    switch (step) {
        case 1:
            return N_("Receive gifts after logging in every day");
        case 3:
            return N_("Go to spin get attractive gift");
        case 4:
            return N_("Every day is spin for free once");
        case 8:
            return N_("Increase the spacecraft's power by upgrading");
        case 10:
            return N_("Go Battle");
        case 12:
            return N_("Buy Rocket to help you destroy the enemy");
        case 13:
            return N_("Press to buy item");
        case 14:
            return N_("Let's start fighting");
        case 15:
            return N_("Press to Rocket for destroy enemy");
        default:
            return "";
    }
}

void TutManager::Awake() {
    s_instance = this;
    // Read before anything starts: the leaderboard's start-up sign-in asks whether this runs.
    const DataManager* dm = DataManager::Instance();
    countTut = dm ? dm->GetTut() : engine::Prefs::Get().GetInt(DataManager::kKeyTut);
    if (countTut < 0) countTut = 0;
}

void TutManager::OnDestroy() {
    if (s_instance.raw() == this) s_instance.reset();
}

void TutManager::Start() {
    HideBGTut();
    if (objBgDes) objBgDes->SetActive(false);
    ParkArrow();
    if (countTut > maxTut) return;

    DataManager* dm = DataManager::Instance();
    int resume = ResumeStep(countTut);
    // Today's gift already taken (the program stopped between the claim and its checkpoint): the
    // calendar would open without its reward box, so the walk-through goes on at the spin.
    if (resume == 0 && dm && !dm->CheckShowDaily()) resume = 3;
    countTut = resume;
    if (dm) dm->SetTut(resume);
    engine::GameObject* first = objDailyReward;
    switch (resume) {
        case 3:
            // The walk-through's spin is free whatever day it is (not stored).
            if (dm) dm->spin.rotateFree = true;
            first = objSpin;
            break;
        case 7:
            first = objShop;
            break;
        case 10:
            first = objClassic;
            break;
        default:
            break;
    }
    spdlog::debug("tutorial: resumes at step {}", resume);
    // Up at once, before the first step shows: a press in that moment would leave the walk-through.
    if (objBgTut) objBgTut->SetActive(true);
    SetTut(first);
}

void TutManager::SetTut(engine::GameObject* target) {
    if (imgBgTut) imgBgTut->color = color1;
    if (!target) return;
    if (objBgDes && objBgDes->activeSelf()) objBgDes->SetActive(false);
    RemoveCanvas();
    ParkArrow();
    tempObjParent_ = target;
    StartRoutine(ShowStep());
}

engine::Routine TutManager::ShowStep() {
    // Real time: the walk-through goes on over paused panels and slow motion alike.
    co_await engine::WaitForSecondsRealtime{timeDelay};
    if (imgBgTut) imgBgTut->color = color2;
    const int step = countTut;
    if (step > maxTut) co_return;
    if (step == maxTut) {
        EndTut();
        co_return;
    }
    if (step == 10) {
        // The first fight: only the rocket bought for it, and coins enough to buy one.
        if (auto* gpm = GamePlayManager::Instance()) gpm->rocket = 0;
        // Stored at once: the screens ahead re-read the stored balance.
        if (DataManager* dm = DataManager::Instance()) {
            dm->AddCoin(kTutorialCoins - dm->coin);
            if (EventDispatcher::HasInstance()) EventDispatcher::Post<EventID::Coin>();
        }
    }
    // The control asked for last: an earlier request's display shows the later target too.
    ShowBGTut(tempObjParent_.get(), Caption(step));
    countTut = step + 1;
    if (std::find(std::begin(kCheckpointAfter), std::end(kCheckpointAfter), step) != std::end(kCheckpointAfter))
        if (DataManager* dm = DataManager::Instance()) dm->SetTut(countTut);
}

void TutManager::ShowBGTut(engine::GameObject* target, const std::string& caption) {
    if (objBgTut) objBgTut->SetActive(true);
    if (objBgDes) {
        objBgDes->SetActive(!caption.empty());
        if (txtDes) txtDes->SetText(caption);
    }
    if (target) tempObjParent_ = target;
    if (objArrow) {
        if (target) {
            objArrow->transform().SetParent(&target->transform(), false);
            objArrow->transform().SetLocalPosition({0.f, 0.f, 0.f});
            objArrow->transform().SetLocalScale({1.f, 1.f, 1.f});
            if (auto* rt = objArrow->GetComponent<engine::RectTransform>())
                rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
            objArrow->transform().SetAsLastSibling();
            objArrow->SetActive(true);
        } else {
            ParkArrow();
        }
    }
    RemoveCanvas();  // one control lifted at a time
    AddCanvas();
    PlaceArrowAndCaption();
}

void TutManager::AddCanvas() {
    engine::GameObject* target = tempObjParent_.get();
    if (!target) return;
    engine::Canvas* canvas = target->GetComponent<engine::Canvas>();
    ownCanvas_ = canvas != nullptr;
    if (ownCanvas_) {
        savedOverride_ = canvas->overrideSorting;
        savedLayer_ = canvas->sortingLayer;
        savedOrder_ = canvas->sortingOrder;
    } else {
        auto* raycaster = target->AddComponent<engine::GraphicRaycaster>();
        tempGraphicRaycast_ = raycaster;
        // The raycaster brings its canvas when it wakes; an inactive target has not woken yet.
        canvas = target->GetComponent<engine::Canvas>();
        if (!canvas) canvas = target->AddComponent<engine::Canvas>();
    }
    tempCanvas_ = canvas;
    canvas->overrideSorting = true;
    canvas->SetSortingLayerName(strLayerTut);
    canvas->sortingOrder = kLiftOrder;
}

void TutManager::RemoveCanvas() {
    engine::Canvas* canvas = tempCanvas_.get();
    if (ownCanvas_) {
        if (canvas) {
            canvas->overrideSorting = savedOverride_;
            canvas->sortingLayer = savedLayer_;
            canvas->sortingOrder = savedOrder_;
        }
    } else {
        // At once: the same control may be lifted again in this frame.
        if (auto* r = tempGraphicRaycast_.get()) r->gameObject().scene().DestroyImmediate(r);
        if (canvas) canvas->gameObject().scene().DestroyImmediate(canvas);
    }
    tempCanvas_.reset();
    tempGraphicRaycast_.reset();
    ownCanvas_ = false;
}

void TutManager::HideBGTut() {
    if (objBgTut && objBgTut->activeSelf()) objBgTut->SetActive(false);
}

void TutManager::HideDes() {
    if (imgBgTut) imgBgTut->color = color1;
    if (objBgDes && objBgDes->activeSelf()) objBgDes->SetActive(false);
}

void TutManager::Withdraw() {
    HideBGTut();
    if (objBgDes) objBgDes->SetActive(false);
    RemoveCanvas();
    ParkArrow();
    tempObjParent_.reset();
    countTut = kFinished;
    notMoveTut = false;
}

void TutManager::SitOut() {
    if (!IsTut()) return;
    Withdraw();
    spdlog::info("tutorial: sits out a run started in a level");
}

void TutManager::EndTut() {
    Withdraw();
    if (DataManager* dm = DataManager::Instance())
        dm->SetTut(kFinished);
    else
        engine::Prefs::Get().SetInt(DataManager::kKeyTut, kFinished);
    isLoginLeaderboard = true;
    if (auto* am = AnalyticsManager::Instance()) am->LogTutComplete();
    spdlog::info("tutorial: finished");
}

void TutManager::HomeRefresh(int id) {
    HomeManager* home = _Home ? _Home : HomeManager::Instance();
    if (home) home->SpawnTut(id);
}

// The arrow waits hidden under the walk-through's own root, so no control it left carries it.
void TutManager::ParkArrow() {
    if (!objArrow) return;
    objArrow->SetActive(false);
    if (objArrow->transform().parent() != &transform()) objArrow->transform().SetParent(&transform(), false);
}

void TutManager::LateUpdate() {
    if (objArrow && objArrow->activeInHierarchy()) PlaceArrowAndCaption();
}

namespace {

float OverlapArea(const engine::CanvasRect& a, const engine::CanvasRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.f && h > 0.f ? w * h : 0.f;
}

// The boxes of every title and label on screen, but the control's own and the walk-through's.
std::vector<engine::CanvasRect> LabelsAround(engine::Scene& scene, const engine::Transform* target,
                                             const engine::Transform* own) {
    std::vector<engine::CanvasRect> boxes;
    std::vector<engine::Text*> texts;
    for (engine::Transform* root : scene.roots()) root->gameObject().GetComponentsInChildren<engine::Text>(texts);
    for (engine::Text* t : texts) {
        if (t->text.empty() || t->color.a < 0.05f || !t->enabled()) continue;
        const engine::Transform& tt = t->transform();
        if (&tt == target || tt.IsChildOf(target) || &tt == own || tt.IsChildOf(own)) continue;
        if (auto* rt = t->gameObject().GetComponent<engine::RectTransform>()) boxes.push_back(rt->rect());
    }
    return boxes;
}

// What covering `r` costs: labels much more than the screen's edge, which costs more than nothing.
float Cover(const engine::CanvasRect& r, const std::vector<engine::CanvasRect>& labels) {
    float cost = 0.f;
    for (const auto& l : labels) cost += 10.f * OverlapArea(r, l);
    const float inside = OverlapArea(r, {0.f, 0.f, kCanvasW, kCanvasH});
    return cost + 20.f * (r.w * r.h - inside);
}

}  // namespace

void TutManager::PlaceArrowAndCaption() {
    engine::GameObject* target = tempObjParent_.get();
    auto* trt = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    if (!trt) return;
    const engine::CanvasRect r = trt->rect();
    const std::vector<engine::CanvasRect> labels = LabelsAround(gameObject().scene(), &target->transform(), &transform());

    // The arrow: its tip a little off the control's edge, bobbing towards it; on the side the
    // control's place suggests unless that covers a title or a label and another side does not.
    engine::CanvasRect arrow{r.x, r.y, 0.f, 0.f};
    if (imgArrow && objArrow && objArrow->activeSelf()) {
        const glm::vec2 size = trt->size();
        const float phase = static_cast<float>(std::sin(engine::Time::unscaledTime * kBobPerSecond * 6.2831853));
        const float bob = kBobHeight * (0.5f + 0.5f * phase);
        const float half = kArrowSize * 0.5f;
        const glm::vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        // Local px from the control's centre (y up) with the arrow at its farthest from it.
        auto offset = [&](Side side, float b) -> glm::vec2 {
            switch (side) {
                case Side::Above: return {0.f, size.y * 0.5f + kArrowGap + half + b};
                case Side::Below: return {0.f, -(size.y * 0.5f + kArrowGap + half + b)};
                case Side::Left: return {-(size.x * 0.5f + kArrowGap + half + b), 0.f};
                case Side::Right: return {size.x * 0.5f + kArrowGap + half + b, 0.f};
            }
            return {0.f, 0.f};
        };
        // The box the arrow sweeps while it bobs.
        auto sweep = [&](Side side) {
            const glm::vec2 a = offset(side, 0.f), b = offset(side, kBobHeight);
            const glm::vec2 lo = glm::min(a, b) - glm::vec2(half), hi = glm::max(a, b) + glm::vec2(half);
            return engine::CanvasRect{centre.x + lo.x, centre.y - hi.y, hi.x - lo.x, hi.y - lo.y};
        };
        const Side preferred = ArrowSide(r);
        Side side = preferred;
        float best = Cover(sweep(preferred), labels);
        for (Side s : {Side::Above, Side::Below, Side::Left, Side::Right}) {
            const float cost = Cover(sweep(s), labels);
            if (cost < best) best = cost, side = s;
        }
        engine::RectTransform& art = imgArrow->rectTransform();
        art.SetAnchoredPosition(offset(side, bob));
        if (const char* path = ArrowSprite(side); arrowSpritePath_ != path) {
            arrowSpritePath_ = path;
            imgArrow->SetSprite(engine::UiBuilder::LoadSprite(path));
        }
        arrow = sweep(side);
    }

    // The caption: below the control and its arrow (what a popup offers is above its button),
    // above them when there is no room below or when that covers fewer labels; never over either.
    if (!objBgDes || !objBgDes->activeSelf()) return;
    auto* crt = objBgDes->GetComponent<engine::RectTransform>();
    if (!crt) return;
    const glm::vec2 box = crt->size();
    const float h = box.y;
    float top = r.y, bottom = r.y + r.h;
    if (arrow.w > 0.f) {
        top = std::min(top, arrow.y);
        bottom = std::max(bottom, arrow.y + arrow.h);
    }
    const float below = bottom + kCaptionGap + h * 0.5f, above = top - kCaptionGap - h * 0.5f;
    auto at = [&](float cy) { return engine::CanvasRect{(kCanvasW - box.x) * 0.5f, cy - h * 0.5f, box.x, h}; };
    float y = below;
    if (y + h * 0.5f > kCanvasH - kCaptionMargin) y = above;
    // Elsewhere on the screen when that covers enough fewer titles and labels to be worth the way
    // from the control (never over the control or its arrow).
    const float first = y;
    auto cost = [&](float cy) {
        const engine::CanvasRect c = at(cy);
        if (OverlapArea(c, r) > 0.f || (arrow.w > 0.f && OverlapArea(c, arrow) > 0.f)) return 1e12f;
        return Cover(c, labels) * 0.1f + kCaptionWayCost * std::abs(cy - first);
    };
    float bestCost = cost(y);
    for (float cy = h * 0.5f + kCaptionMargin; cy <= kCanvasH - h * 0.5f - kCaptionMargin; cy += 4.f)
        if (const float c = cost(cy); c < bestCost) bestCost = c, y = cy;
    // In battle the ship the step is about stays in sight too.
    if (auto* pc = PlayerController::Instance();
        pc && pc->gameObject().activeInHierarchy() && GameManager::scene == Scene::GAMEPLAY) {
        const glm::vec3 w = pc->transform().position();
        const float shipTop = kCanvasH * 0.5f - (w.y + kShipHalf) * engine::RectTransform::kPixelsPerUnit;
        const float shipBottom = kCanvasH * 0.5f - (w.y - kShipHalf) * engine::RectTransform::kPixelsPerUnit;
        if (y + h * 0.5f > shipTop && y - h * 0.5f < shipBottom) y = std::min(shipTop, top) - kCaptionGap - h * 0.5f;
    }
    y = std::clamp(y, h * 0.5f + kCaptionMargin, kCanvasH - h * 0.5f - kCaptionMargin);
    crt->SetAnchoredPosition({0.f, -y});
}

}  // namespace game
