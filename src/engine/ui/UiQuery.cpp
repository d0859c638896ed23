/*
 * Turns what the canvases draw into a list of element records, and sends clicks to elements
 * through the pointer input. The list is built from one draw list taken from the scene's
 * CanvasRegistry, which also serves the hit test that decides whether a press would reach each
 * element. The lookups by name, path or object rebuild that list on each call and search it, so
 * their results are a snapshot of that moment. Clicking goes the other way: an element is reduced
 * to the centre of its rect, and a press and release are queued there.
 */
#include "engine/ui/UiQuery.h"

#include <unordered_set>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
constexpr float kVisibleAlpha = 0.004f;

// The comparisons are strict, so a rect that only touches a canvas edge, or has no width or
// height, counts as off the canvas.
bool OnCanvas(const CanvasRect& r) {
    return r.w > 0.f && r.h > 0.f && r.x < Camera::kCanvasWidth && r.y < Camera::kCanvasHeight && r.x + r.w > 0.f &&
           r.y + r.h > 0.f;
}

// Spans 0..100 and 80..130 give x 80, width 20. Disjoint spans would give a negative width, which
// is raised to 0 so that OnCanvas rejects the result.
CanvasRect Clip(const CanvasRect& a, const CanvasRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

std::string TextOf(GameObject& go) {
    if (auto* t = go.GetComponent<Text>()) return t->GetText();
    if (auto* t = go.GetComponentInChildren<Text>()) return t->GetText();
    return {};
}

// Climbs from the object to the root and returns the nearest ancestor, itself included, with a
// live, enabled behaviour that handles pointers; null if there is none.
GameObject* PressHandlerFor(GameObject& go) {
    for (Transform* t = &go.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->alive() && b->enabled() && dynamic_cast<PointerHandler*>(b))
                return &t->gameObject();
    return nullptr;
}
}  // namespace

std::vector<UiElementInfo> UiQuery::VisibleElements(Scene& scene) {
    std::vector<UiElementInfo> out;
    auto* reg = scene.GetSystem<CanvasRegistry>();
    if (!reg) return out;
    UiDrawList list;
    reg->Collect(list);
    std::unordered_set<GameObject*> seen;
    for (const UiDrawItem& item : list.items) {
        Graphic* g = item.graphic;
        GameObject& go = g->gameObject();
        // An object is marked as seen only once one of its graphics passes the tests below, so a
        // transparent first graphic does not hide a visible second one.
        if (seen.count(&go)) continue;
        // The three alphas multiply: 0.05 * 0.05 * 1 is 0.0025, below the threshold, though no
        // factor is zero.
        float a = g->color.a * g->transitionTint.a * item.alpha;
        if (a < kVisibleAlpha) continue;
        if (auto* t = dynamic_cast<Text*>(g); t && t->text.empty()) continue;
        CanvasRect r = g->rectTransform().rect();
        // Clipping comes before the canvas test, so an element scrolled fully out of its clip is
        // dropped, and the centre used below is that of the part still showing.
        if (item.clip >= 0) r = Clip(r, list.clips[static_cast<size_t>(item.clip)]);
        if (!OnCanvas(r)) continue;
        seen.insert(&go);
        UiElementInfo e;
        e.object = &go;
        e.path = go.path();
        e.name = go.name();
        e.text = TextOf(go);
        e.rect = r;
        if (auto* s = go.GetComponent<Selectable>()) e.interactable = s->IsInteractable() && item.blocksRaycasts;
        glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        if (Graphic* top = reg->Raycast(list, c)) {
            // A label drawn over its button is the topmost graphic, yet its handler is the button,
            // so the button still counts as reachable. The test on h keeps two objects without any
            // handler from matching as null equals null.
            GameObject* h = PressHandlerFor(top->gameObject());
            GameObject* mine = PressHandlerFor(go);
            e.reachable = &top->gameObject() == &go || (h && h == mine);
        }
        out.push_back(std::move(e));
    }
    return out;
}

GameObject* UiQuery::FindByPath(Scene& scene, std::string_view path) { return scene.Find(path); }

std::optional<UiElementInfo> UiQuery::FindByName(Scene& scene, std::string_view name) {
    auto all = VisibleElements(scene);
    // The list runs bottom to top, so walking it backwards finds the topmost match first.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->name == name && it->reachable) return *it;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->name == name) return *it;
    return std::nullopt;
}

std::optional<UiElementInfo> UiQuery::FindVisibleByPath(Scene& scene, std::string_view path) {
    for (auto& e : VisibleElements(scene))
        if (e.path == path) return e;
    return std::nullopt;
}

std::optional<UiElementInfo> UiQuery::Describe(Scene& scene, GameObject& element) {
    for (auto& e : VisibleElements(scene))
        if (e.object == &element) return e;
    return std::nullopt;
}

// True means that the pointer events were queued, not that the element received them.
bool UiQuery::Click(Scene& scene, GameObject& element, std::string* error) {
    if (!element.activeInHierarchy()) {
        if (error) *error = "'" + element.path() + "' is not active";
        return false;
    }
    auto info = Describe(scene, element);
    if (!info) {
        // A control without a graphic of its own: use its rect.
        if (auto* rt = element.GetComponent<RectTransform>()) {
            // This rect is neither clipped nor checked for alpha; only its overlap with the canvas
            // counts.
            CanvasRect r = rt->rect();
            if (OnCanvas(r)) {
                UiElementInfo e;
                e.rect = r;
                Click(e);
                return true;
            }
        }
        if (error) *error = "'" + element.path() + "' is not visible";
        return false;
    }
    Click(*info);
    return true;
}

void UiQuery::Click(const UiElementInfo& e) {
    glm::vec2 c{e.rect.x + e.rect.w * 0.5f, e.rect.y + e.rect.h * 0.5f};
    Input::InjectPointer(TouchPhase::Began, c);
    Input::InjectPointer(TouchPhase::Ended, c);
}

nlohmann::json UiQuery::ToJson(const UiElementInfo& e) {
    return {{"path", e.path},
            {"name", e.name},
            {"text", e.text},
            {"rect", {{"x", e.rect.x}, {"y", e.rect.y}, {"w", e.rect.w}, {"h", e.rect.h}}},
            {"interactable", e.interactable},
            {"reachable", e.reachable}};
}

nlohmann::json UiQuery::ToJson(const std::vector<UiElementInfo>& list) {
    // Starting from an explicit array makes an empty list come out as [] instead of null.
    nlohmann::json arr = nlohmann::json::array();
    for (auto& e : list) arr.push_back(ToJson(e));
    return arr;
}

}  // namespace engine
