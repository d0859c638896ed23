/*
 * Flattens the scene's separately drawn canvases into one back-to-front list of graphics, each
 * with the alpha, blocking and clip its ancestors impose. Draw reads that list forwards and
 * Raycast backwards, so what is painted last is hit first. Both rebuild it through Collect, except
 * the Raycast overload that takes a list from its caller. A clip index means something only with
 * the list it came from. The scratch members are reused between calls, so a nested Collect on them
 * would overwrite the one in progress.
 */
#include "engine/ui/CanvasRegistry.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
struct WalkState {
    float alpha = 1.f;
    bool blocks = true;
    int clip = -1;
};

CanvasRect Intersect(const CanvasRect& a, const CanvasRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Has to run from the outermost group inward, because ignoreParentGroups overwrites what has been
// gathered so far.
void ApplyGroup(const CanvasGroup& g, WalkState& s) {
    if (g.ignoreParentGroups) {
        s.alpha = g.alpha;
        s.blocks = g.blocksRaycasts;
    } else {
        s.alpha *= g.alpha;
        s.blocks = s.blocks && g.blocksRaycasts;
    }
}

// The state is passed by value, so a group or mask reaches its own object and descendants but not
// its siblings.
void Walk(Transform* t, bool isRoot, WalkState s, Canvas* canvas, UiDrawList& out, std::vector<Graphic*>& scratch) {
    GameObject& go = t->gameObject();
    if (!go.activeInHierarchy()) return;
    if (!isRoot) {
        // A lifted canvas has its own entry in SortedCanvases; walking it here too would list its
        // graphics twice. The starting object is exempt, or a lifted canvas would skip itself.
        if (auto* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
    }
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) ApplyGroup(*g, s);
    if (auto* m = go.GetComponent<RectMask>(); m && m->enabled()) {
        if (auto* rt = go.GetComponent<RectTransform>()) {
            CanvasRect r = rt->rect();
            // Each stored clip is already narrowed by the masks above it, so an item needs just
            // one index and Draw just one pushed rect.
            if (s.clip >= 0) r = Intersect(out.clips[static_cast<size_t>(s.clip)], r);
            out.clips.push_back(r);
            s.clip = static_cast<int>(out.clips.size()) - 1;
        }
    }
    size_t mark = scratch.size();
    go.GetComponents<Graphic>(scratch);
    for (size_t i = mark; i < scratch.size(); ++i)
        if (scratch[i]->enabled()) out.items.push_back({scratch[i], canvas, s.alpha, s.blocks, s.clip});
    // Trimmed before the recursion, so the children reuse the same storage without seeing this
    // object's graphics.
    scratch.resize(mark);
    for (Transform* ch : t->children()) Walk(ch, false, s, canvas, out, scratch);
}
}  // namespace

bool UiDrawList::ClipContains(int clip, glm::vec2 p) const {
    if (clip < 0) return true;
    const CanvasRect& r = clips[static_cast<size_t>(clip)];
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

CanvasRegistry::CanvasRegistry(Scene& scene) : scene_(scene) {}

CanvasRegistry::~CanvasRegistry() {
    // A renderer that is no longer current is assumed gone.
    if (layerOwner_ && Renderer::current() == layerOwner_) layerOwner_->RemoveLayer(this);
}

void CanvasRegistry::EnsureLayer() {
    // Runs from Add and again in each LatePhase, so canvases enabled before a renderer exists are
    // still registered once one appears.
    Renderer* r = Renderer::current();
    if (r == layerOwner_) return;
    if (r) r->AddLayer(this);
    layerOwner_ = r;
}

void CanvasRegistry::Add(Canvas* canvas) {
    for (auto& c : canvases_)
        if (c.get() == canvas) return;
    // Adding a canvas twice keeps its number; removing and adding it again gives a higher one,
    // which puts it above others with an equal key.
    canvas->sequence_ = nextSequence_++;
    canvases_.push_back(Ref<Canvas>(canvas));
    EnsureLayer();
}

void CanvasRegistry::Remove(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> CanvasRegistry::SortedCanvases() const {
    std::vector<Canvas*> out;
    SortedCanvases(out);
    return out;
}

void CanvasRegistry::SortedCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (c && c->isActiveAndEnabled() && c->drawsSeparately()) out.push_back(c);
    }
    auto less = [](const Canvas* a, const Canvas* b) {
        // The layer outranks the order: layer 1 with order 0 sorts above layer 0 with order 100.
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->sequence() < b->sequence();
    };
    // Insertion sort: stable without std::stable_sort's temporary buffer, and there are few canvases.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && less(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

void CanvasRegistry::CollectCanvas(Canvas* canvas, UiDrawList& out) const {
    // A lifted subtree still fades and gates with the groups above it (clips do not apply).
    WalkState s;
    auto& groups = groupScratch_;
    groups.clear();
    for (Transform* t = canvas->transform().parent(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) groups.push_back(g);
    // Collected innermost first, hence applied in reverse. With alphas 0.5 outside, 0.8 ignoring
    // its parents and 0.25 inside, the result is 0.8 * 0.25 = 0.2.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) ApplyGroup(**it, s);
    graphicScratch_.clear();
    Walk(&canvas->transform(), true, s, canvas, out, graphicScratch_);
}

void CanvasRegistry::Collect(UiDrawList& out) const {
    out.items.clear();
    out.clips.clear();
    SortedCanvases(sortedScratch_);
    for (Canvas* c : sortedScratch_) CollectCanvas(c, out);
}

Graphic* CanvasRegistry::Raycast(const UiDrawList& list, glm::vec2 p) const {
    for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
        const UiDrawItem& item = *it;
        // Group alpha is not consulted, so a fully faded graphic can still take the hit unless a
        // group stops blocking.
        if (!item.blocksRaycasts || !item.graphic->raycastTarget) continue;
        if (!list.ClipContains(item.clip, p)) continue;
        if (item.graphic->RaycastContains(p)) return item.graphic;
    }
    return nullptr;
}

Graphic* CanvasRegistry::Raycast(glm::vec2 p) const {
    Collect(scratch_);
    return Raycast(scratch_, p);
}

void CanvasRegistry::Draw(Renderer& renderer) {
    Collect(scratch_);
    int pushed = -1;
    for (const UiDrawItem& item : scratch_.items) {
        // Clips are swapped, not nested: the old one is popped before the next is pushed, and
        // neighbours sharing an index share one push.
        if (item.clip != pushed) {
            if (pushed >= 0) renderer.PopClip();
            if (item.clip >= 0) renderer.PushClip(scratch_.clips[static_cast<size_t>(item.clip)]);
            pushed = item.clip;
        }
        float a = item.alpha;
        if (a <= 0.f) continue;
        item.graphic->Draw(renderer, a);
    }
    if (pushed >= 0) renderer.PopClip();
}

}  // namespace engine
