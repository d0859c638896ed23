#include "engine/ui/UiNavigator.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/ForEachBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/PointerEvent.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
glm::vec2 Centre(const CanvasRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// The scroll view a control sits in, if any.
ScrollRect* ScrollOf(GameObject* control) {
    // Starts at the parent, so a scroll view is not counted as sitting in itself. A disabled one
    // is passed over in favour of the next one up.
    for (Transform* t = control ? control->transform().parent() : nullptr; t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<ScrollRect>(); s && s->enabled()) return s;
    return nullptr;
}

// The modal a control belongs to: the nearest enabled Modal at or above it.
GameObject* ModalOf(GameObject* control) {
    for (Transform* t = control ? &control->transform() : nullptr; t; t = t->parent())
        if (auto* m = t->gameObject().GetComponent<Modal>(); m && m->enabled()) return &t->gameObject();
    return nullptr;
}

bool IsUnder(GameObject* control, GameObject* root) {
    for (Transform* t = control ? &control->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

}  // namespace

UiNavigator::UiNavigator(Scene& scene) : scene_(scene) {}

UiNavigator::~UiNavigator() {
    // The stored renderer is touched only while it is still the current one, as the pointer may
    // otherwise be stale.
    if (layerOwner_ && Renderer::current() == layerOwner_) layerOwner_->RemoveLayer(this);
}

void UiNavigator::Candidates(std::vector<Candidate>& out, GameObject** modalOut) const {
    out.clear();
    const std::vector<UiElementInfo> visible = UiQuery::VisibleElements(scene_);
    // The topmost modal is that of the topmost thing drawn inside one; what is drawn above it
    // without belonging to it (a banner on its own canvas) is out of reach too.
    GameObject* modal = nullptr;
    for (auto it = visible.rbegin(); it != visible.rend() && !modal; ++it) modal = ModalOf(it->object);
    for (const UiElementInfo& e : visible) {
        if (!e.object || !e.interactable || !e.reachable || e.rect.w <= 0.f || e.rect.h <= 0.f) continue;
        auto* sel = e.object->GetComponent<Selectable>();
        if (!sel || !sel->enabled() || !sel->navigable) continue;
        if (modal && !IsUnder(e.object, modal)) continue;
        out.push_back({e.object, e.rect});
    }
    if (modalOut) *modalOut = modal;
}

const UiNavigator::Candidate* UiNavigator::Start(const std::vector<Candidate>& all, GameObject* modal) {
    if (auto* m = modal ? modal->GetComponent<Modal>() : nullptr; m && m->primary)
        for (const Candidate& c : all)
            if (c.object == m->primary.get()) return &c;
    // The main control: the largest one (the topmost of those about as large).
    const Candidate* best = nullptr;
    for (const Candidate& c : all) {
        const float area = c.rect.w * c.rect.h;
        const float bestArea = best ? best->rect.w * best->rect.h : 0.f;
        const bool larger = area > bestArea * 1.05f;
        const bool sameAndHigher = area >= bestArea * 0.95f && best &&
                                   (c.rect.y < best->rect.y - 1.f ||
                                    (std::abs(c.rect.y - best->rect.y) <= 1.f && c.rect.x < best->rect.x));
        if (!best || larger || sameAndHigher) best = &c;
    }
    return best;
}

bool UiNavigator::FollowModal(GameObject* modal, const std::vector<Candidate>& all) {
    if (modal == modal_.get()) return false;
    modal_ = modal;
    auto find = [&](GameObject* o) -> const Candidate* {
        for (const Candidate& c : all)
            if (o && c.object == o) return &c;
        return nullptr;
    };
    // Those that closed give the focus back to where it was when the earliest of them opened.
    GameObject* before = nullptr;
    bool closed = false;
    while (!opened_.empty() && opened_.back().modal.get() != modal &&
           !(opened_.back().modal && opened_.back().modal->activeInHierarchy())) {
        before = opened_.back().focusBefore.get();
        closed = true;
        opened_.pop_back();
    }
    const bool opening = modal && (opened_.empty() || opened_.back().modal.get() != modal);
    if (opening) opened_.push_back({Ref<GameObject>(modal), Ref<GameObject>(closed ? before : focus_.get())});
    const Candidate* to = nullptr;
    if (!opening) to = closed ? find(before) : nullptr;
    if (!to && !opening) to = find(focus_.get());
    if (!to) to = Start(all, modal);
    Focus(to ? to->object : nullptr);
    return true;
}

void UiNavigator::Focus(GameObject* control) {
    focus_ = control;
    ringVisible_ = control != nullptr;
}

// Empty when the focused control is no longer a candidate, even if its object still exists. Submit
// and the ring both depend on that.
std::optional<CanvasRect> UiNavigator::FocusRect() const {
    if (!focus_) return std::nullopt;
    std::vector<Candidate> all;
    Candidates(all);
    for (const Candidate& c : all)
        if (c.object == focus_.get()) return c.rect;
    return std::nullopt;
}

void UiNavigator::Move(glm::vec2 dir) {
    std::vector<Candidate> all;
    GameObject* modal = nullptr;
    Candidates(all, &modal);
    if (all.empty()) {
        focus_.reset();
        return;
    }
    // A modal that opened since the last look takes this key: the focus lands on its main control.
    if (FollowModal(modal, all)) return;
    const Candidate* from = nullptr;
    for (const Candidate& c : all)
        if (c.object == focus_.get()) from = &c;
    const Candidate* best = nullptr;
    if (!from || !ringVisible_ || dir == glm::vec2(0.f)) {
        // Nothing focused yet (or the ring was hidden): start from the main control.
        best = Start(all, modal);
    } else if (auto* sel = from->object->GetComponent<Selectable>(); sel && sel->OnNavigate(dir)) {
        return;  // the control took the key (a slider stepped)
    } else {
        auto ahead = [&](const Candidate* origin) -> const Candidate* {
            const Candidate* found = nullptr;
            float bestScore = std::numeric_limits<float>::max();
            const glm::vec2 o = Centre(origin->rect);
            for (const Candidate& c : all) {
                if (c.object == origin->object) continue;
                const glm::vec2 d = Centre(c.rect) - o;
                const float along = d.x * dir.x + d.y * dir.y;
                if (along <= 1.f) continue;
                const float across = std::abs(d.x * dir.y - d.y * dir.x);
                // Straight ahead beats nearer but far to the side.
                const float score = along + 2.f * across;
                if (score < bestScore) {
                    bestScore = score;
                    found = &c;
                }
            }
            return found;
        };
        GameObject* const fromObject = from->object;  // `all` may be rebuilt below
        best = ahead(from);
        // Nothing further that way inside the control's scroll view on screen: scrolling it
        // brings more in before the focus leaves the view.
        ScrollRect* scroll = ScrollOf(fromObject);
        if (scroll && (!best || ScrollOf(best->object) != scroll)) {
            const Candidate origin = *from;
            const CanvasRect view = scroll->viewport() ? scroll->viewport()->rect() : origin.rect;
            const glm::vec2 kept = scroll->normalizedPosition();
            if (scroll->ScrollView(dir * (0.6f * (std::abs(dir.x) * view.w + std::abs(dir.y) * view.h)))) {
                // The control moved with the content: its rect now comes from the new layout.
                Candidates(all);
                const Candidate* now = nullptr;
                for (const Candidate& c : all)
                    if (c.object == origin.object) now = &c;
                const Candidate* inside = ahead(now ? now : &origin);
                if (inside && ScrollOf(inside->object) == scroll) {
                    best = inside;
                } else {
                    // Nothing more to reach in there: leave the view as it was.
                    scroll->SetNormalizedPosition(kept);
                    Candidates(all);
                    const Candidate* again = nullptr;
                    for (const Candidate& c : all)
                        if (c.object == origin.object) again = &c;
                    best = again ? ahead(again) : nullptr;
                }
            }
        }
        if (!best) {
            Focus(fromObject);  // nothing further that way: stay
            return;
        }
    }
    if (best) {
        if (ScrollRect* scroll = ScrollOf(best->object))
            if (auto* rt = best->object->GetComponent<RectTransform>()) scroll->Reveal(rt->rect());
    }
    Focus(best ? best->object : nullptr);
}

void UiNavigator::Press(GameObject* control, const CanvasRect& rect) {
    PointerEvent e;
    e.canvasPosition = Centre(rect);
    const glm::vec2 w = Camera::main().CanvasToWorld(e.canvasPosition);
    e.worldPosition = {w.x, w.y, 0.f};
    e.pressTarget = control;
    e.fromNavigation = true;
    Ref<GameObject> keep(control);
    ForEachBehaviour(keep.get(), [&](Behaviour& b) { b.OnPointerDown(e); });
    ForEachBehaviour(keep.get(), [&](Behaviour& b) { b.OnPointerUp(e); });
    ForEachBehaviour(keep.get(), [&](Behaviour& b) { b.OnPointerClick(e); });
}

void UiNavigator::PointerPhase() {
    // Comes before the suspended check and the keys, so an arrow key in the same frame as a click
    // starts again from the main control.
    if (Input::GetMouseButtonDown(0)) ringVisible_ = false;  // the pointer took over
    if (suspended) {
        ringVisible_ = false;
        return;
    }
    const glm::vec2 y{0.f, 1.f}, x{1.f, 0.f};  // canvas y grows downward
    if (Input::GetKeyDown(KeyCode::Up)) Move(-y);
    if (Input::GetKeyDown(KeyCode::Down)) Move(y);
    if (Input::GetKeyDown(KeyCode::Left)) Move(-x);
    if (Input::GetKeyDown(KeyCode::Right)) Move(x);
    if (Input::GetKeyDown(KeyCode::Submit)) {
        // Arrows are handled first, so an arrow and Submit in one frame press the newly focused
        // control. A hidden ring or a lost control gives no rect, and nothing is pressed.
        std::optional<CanvasRect> r = ringVisible_ ? FocusRect() : std::nullopt;
        if (r)
            Press(focus_.get(), *r);
        else
            Move({0.f, 0.f});  // the first press only shows where the focus is
    }
}

void UiNavigator::LatePhase() {
    Renderer* r = Renderer::current();
    if (r != layerOwner_) {
        if (r) r->AddLayer(this);
        layerOwner_ = r;
    }
    // The ring follows its control and goes when the control does (a popup closed, a screen left).
    ringRect_.reset();
    if (!ringVisible_ || suspended) return;
    std::vector<Candidate> all;
    GameObject* modal = nullptr;
    Candidates(all, &modal);
    FollowModal(modal, all);
    for (const Candidate& c : all)
        if (c.object == focus_.get()) ringRect_ = c.rect;
    if (!ringRect_) {
        focus_.reset();
        ringVisible_ = false;
    }
}

void UiNavigator::Draw(Renderer& renderer) {
    if (!ringRect_) return;
    // The ring sprite is built once and rebuilt when the renderer's generation changes. A failed
    // load caches nothing, so the next Draw tries again.
    if (!ring_ || ringGeneration_ != renderer.generation()) {
        SpritePtr loaded = Resources::LoadSprite(kRingSprite);
        if (!loaded) return;
        // Borders are set on a private copy, because the loaded sprite may be shared with other
        // users.
        auto sliced = std::make_shared<Sprite>(*loaded);
        // A 100 px sprite gets 40 px borders, leaving 20 px in the middle to stretch.
        const float b = sliced->size.x * 0.4f;  // the rounded corners; the straight sides stretch
        sliced->border = {b, b, b, b};
        ring_ = sliced;
        ringGeneration_ = renderer.generation();
    }
    const CanvasRect& r = *ringRect_;
    // The margin is added on both sides, hence twice in the size, which keeps the ring centred on
    // the control.
    const CanvasRect around{r.x - kRingMargin, r.y - kRingMargin, r.w + 2.f * kRingMargin, r.h + 2.f * kRingMargin};
    renderer.DrawSpriteCanvas(*ring_, around, glm::vec4(1.f), true);
}

}  // namespace engine
